/*
 * Gathers the columns and rows of an INSERT and writes them as T-SQL. Rows come in one of three
 * ways that exclude each other: Set grows a single row along with its columns, Values appends rows
 * that match Columns, and From takes a query. These calls check themselves against what earlier
 * ones left in columns_, rows_, query_ and setting_, so a bad mix raises at once, while Describe
 * refuses a statement that is still incomplete or holds too many rows. Columns must precede Values
 * but may come before or after From.
 */
#include "kestrel/statements/SqlInsert.h"

#include <algorithm>
#include <cstdint>

#include "kestrel/expressions/SqlFieldImpl.h"
#include "kestrel/model/Cast.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/model/NumberText.h"
#include "kestrel/relations/SqlQueryImpl.h"
#include "kestrel/relations/SqlRelationBase.h"
#include "kestrel/relations/SqlTable.h"
#include "kestrel/render/SqlWriter.h"
#include "kestrel/util/Utils.h"

namespace kestrel {

using namespace std::string_view_literals;

namespace {

// Expects a value that holds a SqlFieldImpl. Entries of columns_ meet this, since AddColumn makes
// the same cast before it stores them.
const CompactText& ColumnName(const Value& column) {
    return Cast<SqlFieldImpl>(*column.ObjectPointer()).Name();
}

// Returns the error for the caller to throw. Three columns and a row of two values read "Columns
// names 3 columns and this row has 2".
InvalidCallError CountsDiffer(std::size_t columns, std::size_t given, std::u16string_view what) {
    return InvalidCallError(
        Joined({u"InsertInto: Columns names ", WholeNumberText(static_cast<std::int32_t>(columns)),
                u" columns and ", what, u" ", WholeNumberText(static_cast<std::int32_t>(given)),
                u": give as many as there are columns"}));
}

}  // namespace

SqlInsert::SqlInsert(Ref<SqlRelation> table) noexcept
    : WriteStatement(Kind::Insert, std::move(table), Sees::Inserted) {}

// Shared by Set and Columns, with `operation` naming the caller in the messages. The new column is
// compared with those already stored, and is added only when no name is the same, so a refused
// column leaves columns_ as it was.
void SqlInsert::AddColumn(const Ref<SqlField>& column, std::u16string_view operation) {
    CheckColumn(column, operation);
    const CompactText& name = Cast<SqlFieldImpl>(*column).Name();
    for (const Value& known : columns_) {
        if (SameColumnName(ColumnName(known).View(), name.View())) {
            throw InvalidCallError(Joined({operation, u": the column ", name.View(),
                                           u" is named twice, which SQL Server refuses"}));
        }
    }
    columns_.emplace_back(column);
}

Ref<SqlInsert> SqlInsert::Set(Ref<SqlField> column, Value value) {
    // Columns without setting_ can only have come from Columns. Rows of Values need no test of
    // their own, because Values is refused until Columns has been called.
    if ((!setting_ && !columns_.empty()) || query_) {
        throw InvalidCallError(
            u"InsertInto: Set makes the one row of the statement; it cannot be used with "
            u"Columns, Values or From");
    }
    // The value is checked before the column is stored: the other way round, a refused value would
    // leave a column with nothing beside it in the row.
    CheckValue(value, u"Set");
    AddColumn(column, u"Set");
    setting_ = true;
    // The first Set makes the row and later ones extend it, so the value at index i of
    // rows_.front() belongs to columns_[i].
    if (rows_.empty()) {
        rows_.emplace_back();
    }
    rows_.front().push_back(std::move(value));
    return Ref<SqlInsert>(this);
}

Ref<SqlInsert> SqlInsert::Columns(ValueArray columns) {
    if (setting_) {
        throw InvalidCallError(
            u"InsertInto: Columns cannot be used with Set, which names the columns itself");
    }
    if (!columns_.empty()) {
        throw InvalidCallError(u"InsertInto: Columns is already set on this statement");
    }
    ValueVector given = Utils::ArgumentsOf(std::move(columns));
    if (given.empty()) {
        throw InvalidCallError(u"InsertInto: Columns needs at least one column");
    }
    // From may have come first, when there were no columns to count against. Whichever of the two
    // calls comes second compares the counts.
    if (query_ && given.size() != FieldCount(query_)) {
        throw CountsDiffer(given.size(), FieldCount(query_), u"the query of From selects");
    }
    // columns_ was empty on entry, so clearing it undoes a list that fails halfway: if the third
    // column is refused, the first two go too and Columns can be called again.
    try {
        for (const Value& column : given) {
            Object* object = column.ObjectPointer();
            if (object == nullptr || !Answers(object, Interface::Field)) {
                throw InvalidCallError(u"Columns takes columns of the table: t(\"Name\")");
            }
            AddColumn(As<SqlField>(object), u"Columns");
        }
    } catch (...) {
        columns_.clear();
        throw;
    }
    return Ref<SqlInsert>(this);
}

Ref<SqlInsert> SqlInsert::Values(ValueArray values) {
    if (setting_ || columns_.empty()) {
        throw InvalidCallError(
            u"InsertInto: Values needs Columns first, which names the columns of its rows");
    }
    if (query_) {
        throw InvalidCallError(u"InsertInto: Values cannot be used with From");
    }
    ValueVector row = Utils::ArgumentsOf(std::move(values));
    // Keeps each stored row as long as columns_, which the VALUES list relies on when it is
    // written without another check.
    if (row.size() != columns_.size()) {
        throw CountsDiffer(columns_.size(), row.size(), u"this row has");
    }
    for (const Value& value : row) {
        CheckValue(value, u"Values");
    }
    rows_.push_back(std::move(row));
    return Ref<SqlInsert>(this);
}

// Counts the fields a query will yield, for comparison with Columns. `query` must not be null; a
// relation that is not a SqlQueryImpl has no select list to count and is refused.
std::size_t SqlInsert::FieldCount(const Ref<SqlRelation>& query) {
    if (!Is<SqlQueryImpl>(*query)) {
        throw InvalidCallError(
            u"InsertInto: From takes a query with a select list (t.Select(...)), whose fields "
            u"match Columns one by one");
    }
    const ValueVector& fields = Cast<SqlQueryImpl>(*query).Fields();
    // The items the select list writes: Null, Empty and an empty text write nothing.
    return static_cast<std::size_t>(std::count_if(fields.begin(), fields.end(), [](const Value& f) {
        // An object counts whatever it is; a plain value counts unless it writes nothing. A list
        // of a field, Null, an empty text and 5 therefore counts as 2, not 4.
        return f.ObjectPointer() != nullptr ||
               !(f.IsNull() || f.IsEmpty() ||
                 (f.Kind() == ValueKind::String && f.StringValue().empty()));
    }));
}

Ref<SqlInsert> SqlInsert::From(Ref<SqlRelation> query) {
    if (!query) {
        throw ObjectNotSetError();
    }
    if (setting_ || !rows_.empty()) {
        throw InvalidCallError(u"InsertInto: From cannot be used with Set or Values");
    }
    if (query_) {
        throw InvalidCallError(u"InsertInto: From is already set on this statement");
    }
    // Done before the count, so that the relation counted is the very one that is kept and
    // written.
    if (Is<SqlRelationBase>(*query)) {
        query = Cast<SqlRelationBase>(*query).Served();
    }
    const std::size_t fields = FieldCount(query);
    if (!columns_.empty() && fields != columns_.size()) {
        throw CountsDiffer(columns_.size(), fields, u"the query selects");
    }
    query_ = std::move(query);
    return Ref<SqlInsert>(this);
}

Ref<SqlInsert> SqlInsert::Output(ValueArray items) {
    AddOutput(Utils::ArgumentsOf(std::move(items)));
    return Ref<SqlInsert>(this);
}

Ref<SqlInsert> SqlInsert::OutputInto(Ref<SqlRelation> table, ValueArray items) {
    AddOutputInto(std::move(table), Utils::ArgumentsOf(std::move(items)));
    return Ref<SqlInsert>(this);
}

// Builds a new statement on the same target with copies of the columns, the output and the chosen
// rows; this one keeps all its rows. The caller must stay within RowCount() and not use it with a
// query. Of 2500 rows, Batch(2000, 500) takes indexes 2000 to 2499.
Ref<SqlInsert> SqlInsert::Batch(std::size_t first, std::size_t count) const {
    assert(!query_ && first + count <= rows_.size());
    auto batch = MakeRef<SqlInsert>(target_);
    batch->CopyOutputFrom(*this);
    batch->columns_ = columns_;
    batch->setting_ = setting_;
    batch->rows_.assign(rows_.begin() + static_cast<std::ptrdiff_t>(first),
                        rows_.begin() + static_cast<std::ptrdiff_t>(first + count));
    return batch;
}

void SqlInsert::Describe(SqlWriter& out) const {
    RefuseUnlessStatement(out);
    // From alone is accepted when called but refused here, since the column list is written in
    // every INSERT. Columns alone fails for want of rows.
    if (columns_.empty() || (rows_.empty() && !query_)) {
        throw InvalidCallError(
            u"InsertInto needs its rows: Set, Columns with Values, or Columns with From");
    }
    // More rows are kept, so that Batches can cut them into statements SQL Server takes.
    if (rows_.size() > kMostRows) {
        throw InvalidCallError(
            u"InsertInto: SQL Server takes at most 1000 rows in one VALUES list: send the rows "
            u"in batches (SQL.Batches(insert))");
    }
    out.Fixed(u"INSERT INTO "sv);
    out.Name(Cast<SqlTable>(*target_).NameText());
    out.Fixed(u" ("sv);
    bool first = true;
    for (const Value& column : columns_) {
        if (!first) {
            out.Fixed(u", "sv);
        }
        first = false;
        out.Name(ColumnName(column));
    }
    out.Fixed(u")"sv);
    // T-SQL wants OUTPUT between the column list and the rows, whether those are VALUES or a
    // query.
    DescribeOutput(out);
    if (query_) {
        out.Fixed(u" "sv);
        out.Part(query_.get(), Place::Subquery);
        return;
    }
    out.Fixed(u" VALUES "sv);
    // The count is read once, so a row added while the list is being written is not part of this
    // text.
    const std::size_t rows = rows_.size();
    for (std::size_t row = 0; row < rows; ++row) {
        out.Fixed(row == 0 ? u"("sv : u", ("sv);
        out.Items(rows_[row], u", "sv, ItemRule::ElementOrLiteral, Place::Expression);
        out.Fixed(u")"sv);
    }
}

}  // namespace kestrel
