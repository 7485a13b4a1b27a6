/*
 * Builds a MERGE that matches a source against the target table, and writes it as one T-SQL
 * statement. The source is a relation given to Using or a list of rows given to UsingValues; both
 * end in source_, which can be set once and which Source hands out for use in conditions and
 * values. The WHEN calls collect columns and values in pairs of lists that share an index. The
 * building calls may come in any order, though Source needs a source first; Describe checks that
 * source, condition and at least one action are there.
 */
#include "kestrel/statements/SqlMerge.h"

#include "kestrel/expressions/SqlFieldImpl.h"
#include "kestrel/model/Cast.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/relations/SqlRelationBase.h"
#include "kestrel/relations/SqlTable.h"
#include "kestrel/render/SqlWriter.h"
#include "kestrel/statements/SqlInsert.h"
#include "kestrel/util/Utils.h"

namespace kestrel {

using namespace std::string_view_literals;

namespace {

// The items of an array argument (one dimension, any lower bound), or InvalidCallError naming
// `operation`.
ValueVector ArrayItems(const Value& given, std::u16string_view operation) {
    // Only the number of dimensions matters, not where they start: an array indexed 1 to 3 gives
    // its three elements, one of 2 by 3 is refused.
    if (!given.IsArray() || given.ArrayValue().Bounds().size() != 1) {
        throw InvalidCallError(Joined({operation, u" takes arrays: Array(...)"}));
    }
    return given.ArrayValue().Elements();
}

// Expects a value that holds a SqlFieldImpl, so a column has to pass CheckColumn before its name
// is read here.
const CompactText& ColumnName(const Value& column) {
    return Cast<SqlFieldImpl>(*column.ObjectPointer()).Name();
}

}  // namespace

SqlMerge::SqlMerge(Ref<SqlRelation> table) noexcept
    : WriteStatement(Kind::Merge, std::move(table), Sees::All) {}

SqlMerge::~SqlMerge() = default;

Ref<SqlMerge> SqlMerge::Using(Ref<SqlRelation> source) {
    if (!source) {
        throw ObjectNotSetError();
    }
    if (source_) {
        throw InvalidCallError(u"Merge: Using is already set on this statement");
    }
    if (Is<SqlRelationBase>(*source)) {
        // The served relation replaces the one passed in, so Source may return another object than
        // the caller gave.
        source = Cast<SqlRelationBase>(*source).Served();
    }
    source_ = std::move(source);
    return Ref<SqlMerge>(this);
}

// Takes the rows to merge from the caller instead of a relation. Names and rows are gathered in
// locals and stored only when all have passed, so a refused call leaves the statement without a
// source and can be repeated.
Ref<SqlMerge> SqlMerge::UsingValues(std::u16string_view alias, const Value& columns,
                                    ValueVector rows) {
    if (source_) {
        throw InvalidCallError(u"Merge: Using is already set on this statement");
    }
    if (alias.empty()) {
        throw InvalidCallError(u"UsingValues needs an alias for its rows, by which ON names them");
    }
    std::vector<CompactText> names;
    for (const Value& name : ArrayItems(columns, u"UsingValues")) {
        if (name.Kind() != ValueKind::String || name.StringValue().empty()) {
            throw InvalidCallError(u"UsingValues takes the names of its columns as texts");
        }
        // Each name is compared with those before it, which is enough to find any pair that is the
        // same.
        for (const CompactText& known : names) {
            if (SameColumnName(known.View(), name.StringValue())) {
                throw InvalidCallError(Joined({u"UsingValues: the column ", name.StringValue(),
                                               u" is named twice, which SQL Server refuses"}));
            }
        }
        names.emplace_back(name.StringValue());
    }
    if (names.empty() || rows.empty()) {
        throw InvalidCallError(u"UsingValues needs its column names and at least one row");
    }
    // Refused at the call, where SqlInsert waits until it is written: an insert's rows can still
    // be cut into batches, these cannot.
    if (rows.size() > SqlInsert::kMostRows) {
        throw InvalidCallError(
            u"UsingValues: SQL Server takes at most 1000 rows in one VALUES list: merge the rows "
            u"in batches, or from a table");
    }
    std::vector<ValueVector> kept;
    for (const Value& row : rows) {
        ValueVector values = ArrayItems(row, u"UsingValues");
        // The column names stand once after the alias and apply to every row: with names Id and
        // Qty, a row of three values has no place for the third.
        if (values.size() != names.size()) {
            throw InvalidCallError(
                u"UsingValues: each row has as many values as there are column names");
        }
        for (const Value& value : values) {
            CheckValue(value, u"UsingValues");
        }
        kept.push_back(std::move(values));
    }
    // The alias serves as the name of a table of its own, so fields taken from Source() refer to
    // these rows. Non-empty rows_ is what later tells DescribeSource that this table is a VALUES
    // list and not a real one.
    source_ = MakeRef<SqlTable>(alias);
    rows_ = std::move(kept);
    sourceColumns_ = std::move(names);
    return Ref<SqlMerge>(this);
}

Ref<SqlRelation> SqlMerge::Source() const {
    if (!source_) {
        throw InvalidCallError(u"Merge: Source needs Using (or UsingValues) first");
    }
    return source_;
}

Ref<SqlMerge> SqlMerge::On(Ref<SqlCondition> condition) {
    if (!condition) {
        throw ObjectNotSetError();
    }
    // Conditions add up over calls and are joined by AND when written; at least one is needed by
    // then.
    conditions_.emplace_back(std::move(condition));
    return Ref<SqlMerge>(this);
}

// Adds one assignment to the UPDATE of matched rows; call it once for each column. An earlier
// WhenMatchedDelete rules it out, as the statement has a single WHEN MATCHED branch.
Ref<SqlMerge> SqlMerge::WhenMatchedUpdate(Ref<SqlField> column, Value value) {
    if (matchedDelete_) {
        throw InvalidCallError(u"Merge: WHEN MATCHED either updates or deletes, not both");
    }
    CheckColumn(column, u"WhenMatchedUpdate");
    CheckValue(value, u"WhenMatchedUpdate");
    for (const Value& known : matchedColumns_) {
        if (SameColumnName(ColumnName(known).View(), Cast<SqlFieldImpl>(*column).Name().View())) {
            throw InvalidCallError(Joined({u"WhenMatchedUpdate: the column ",
                                           Cast<SqlFieldImpl>(*column).Name().View(),
                                           u" is set twice, which SQL Server refuses"}));
        }
    }
    // Column and value are added together, so both lists keep the same length and an index finds
    // the pair.
    matchedColumns_.emplace_back(std::move(column));
    matchedValues_.push_back(std::move(value));
    return Ref<SqlMerge>(this);
}

// Calling it again changes nothing. It is refused once a column has been set, the mirror of the
// check in WhenMatchedUpdate.
Ref<SqlMerge> SqlMerge::WhenMatchedDelete() {
    if (!matchedColumns_.empty()) {
        throw InvalidCallError(u"Merge: WHEN MATCHED either updates or deletes, not both");
    }
    matchedDelete_ = true;
    return Ref<SqlMerge>(this);
}

Ref<SqlMerge> SqlMerge::WhenNotMatchedInsert(const Value& columns, const Value& values) {
    // A non-empty list doubles as the sign that the call was made, which works because an empty
    // list is refused below.
    if (!insertColumns_.empty()) {
        throw InvalidCallError(u"Merge: WhenNotMatchedInsert is already set on this statement");
    }
    ValueVector names = ArrayItems(columns, u"WhenNotMatchedInsert");
    ValueVector row = ArrayItems(values, u"WhenNotMatchedInsert");
    if (names.empty() || names.size() != row.size()) {
        throw InvalidCallError(
            u"WhenNotMatchedInsert takes as many values as columns, at least one");
    }
    // Works on local lists, so an error at any pair leaves the statement without an insert branch.
    for (std::size_t i = 0; i < names.size(); ++i) {
        Object* object = names[i].ObjectPointer();
        if (object == nullptr || !Answers(object, Interface::Field)) {
            throw InvalidCallError(
                u"WhenNotMatchedInsert takes columns of the table the statement writes");
        }
        CheckColumn(As<SqlField>(object), u"WhenNotMatchedInsert");
        // Looks only at earlier columns: these have passed CheckColumn in their own turn, as
        // names[i] has just done, so ColumnName can read both.
        for (std::size_t j = 0; j < i; ++j) {
            if (SameColumnName(ColumnName(names[j]).View(), ColumnName(names[i]).View())) {
                throw InvalidCallError(
                    Joined({u"WhenNotMatchedInsert: the column ", ColumnName(names[i]).View(),
                            u" is named twice, which SQL Server refuses"}));
            }
        }
        CheckValue(row[i], u"WhenNotMatchedInsert");
    }
    insertColumns_ = std::move(names);
    insertValues_ = std::move(row);
    return Ref<SqlMerge>(this);
}

Ref<SqlMerge> SqlMerge::Output(ValueArray items) {
    AddOutput(Utils::ArgumentsOf(std::move(items)));
    return Ref<SqlMerge>(this);
}

Ref<SqlMerge> SqlMerge::OutputInto(Ref<SqlRelation> table, ValueArray items) {
    AddOutputInto(std::move(table), Utils::ArgumentsOf(std::move(items)));
    return Ref<SqlMerge>(this);
}

// Writes what follows USING. Rows of UsingValues take the shape (VALUES (1, 10), (2, 20)) AS s
// (Id, Qty), where the alias and the column names give ON something to refer to; any other source
// writes itself.
void SqlMerge::DescribeSource(SqlWriter& out) const {
    if (rows_.empty()) {
        out.Part(source_.get(), Place::Source);
        return;
    }
    out.Fixed(u"(VALUES "sv);
    bool first = true;
    for (const ValueVector& row : rows_) {
        out.Fixed(first ? u"("sv : u", ("sv);
        first = false;
        out.Items(row, u", "sv, ItemRule::ElementOrLiteral, Place::Expression);
        out.Fixed(u")"sv);
    }
    out.Fixed(u") AS "sv);
    out.Name(Cast<SqlTable>(*source_).NameText());
    out.Fixed(u" ("sv);
    first = true;
    for (const CompactText& column : sourceColumns_) {
        out.Fixed(first ? u""sv : u", "sv);
        first = false;
        out.Name(column);
    }
    out.Fixed(u")"sv);
}

void SqlMerge::DescribeSets(SqlWriter& out) const {
    const std::size_t sets = matchedColumns_.size();  // as an update's (see SqlUpdate)
    for (std::size_t index = 0; index < sets; ++index) {
        out.Fixed(index == 0 ? u""sv : u", "sv);
        // The column writes itself as an element here, while the INSERT list of Describe writes
        // the bare name.
        out.Part(matchedColumns_[index].ObjectPointer(), Place::Expression);
        out.Fixed(u" = "sv);
        const Value& value = matchedValues_[index];
        // An object is an element and writes its own text; any other value is written as a
        // literal.
        if (value.ObjectPointer() != nullptr) {
            out.Part(value.ObjectPointer(), Place::Expression);
        } else {
            out.Literal(value);
        }
    }
}

void SqlMerge::Describe(SqlWriter& out) const {
    RefuseUnlessStatement(out);
    if (!source_ || conditions_.empty()) {
        throw InvalidCallError(u"Merge needs its source and how rows match: Using and On");
    }
    if (matchedColumns_.empty() && !matchedDelete_ && insertColumns_.empty()) {
        throw InvalidCallError(
            u"Merge needs what to do: WhenMatchedUpdate, WhenMatchedDelete or "
            u"WhenNotMatchedInsert");
    }
    const SqlTable& table = Cast<SqlTable>(*target_);
    out.Fixed(u"MERGE "sv);
    out.Name(table.NameText());
    // Keeps the locks of the match until the transaction ends. Without it two sessions merging the
    // same new key could both find it missing and both insert it.
    out.Fixed(u" WITH (HOLDLOCK)"sv);
    if (!table.AliasText().empty()) {
        out.Fixed(u" AS "sv);
        out.Alias(table.AliasText());
    }
    out.Fixed(u" USING "sv);
    DescribeSource(out);
    out.Fixed(u" ON "sv);
    out.Items(conditions_, u" AND "sv, ItemRule::Element, Place::Expression);
    // At most one of these two branches can apply, since the calls exclude each other. The insert
    // branch below is independent and may follow either or stand alone.
    if (matchedDelete_) {
        out.Fixed(u" WHEN MATCHED THEN DELETE"sv);
    } else if (!matchedColumns_.empty()) {
        out.Fixed(u" WHEN MATCHED THEN UPDATE SET "sv);
        DescribeSets(out);
    }
    if (!insertColumns_.empty()) {
        out.Fixed(u" WHEN NOT MATCHED THEN INSERT ("sv);
        bool first = true;
        for (const Value& column : insertColumns_) {
            out.Fixed(first ? u""sv : u", "sv);
            first = false;
            // T-SQL takes only unqualified names in this list, so no alias of the target may
            // appear before them.
            out.Name(ColumnName(column));
        }
        out.Fixed(u") VALUES ("sv);
        out.Items(insertValues_, u", "sv, ItemRule::ElementOrLiteral, Place::Expression);
        out.Fixed(u")"sv);
    }
    // In a MERGE the OUTPUT clause comes after all WHEN branches, unlike in an INSERT, where it
    // precedes the rows.
    DescribeOutput(out);
    // SQL Server refuses a MERGE without its closing semicolon.
    out.Fixed(u";"sv);
}

}  // namespace kestrel
