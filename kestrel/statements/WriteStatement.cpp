/*
 * Holds what the write statements have in common: checks made when a clause is added, and the text
 * of those clauses when the statement is rendered. The Check and Add methods throw before they
 * store anything new, so the Describe methods can cast what they find without testing it again.
 * The target is kept as a plain SqlTable throughout, and columns and joins are accepted by
 * comparing their tables with it. ToSql starts the rendering with the statement as root, which is
 * the only place RefuseUnlessStatement lets it stand.
 */
#include "kestrel/statements/WriteStatement.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kestrel/expressions/ArgumentWords.h"
#include "kestrel/expressions/SqlFieldImpl.h"
#include "kestrel/model/Cast.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/model/NumberText.h"
#include "kestrel/relations/SqlJoin.h"
#include "kestrel/relations/SqlRelationBase.h"
#include "kestrel/relations/SqlTable.h"
#include "kestrel/render/SqlWriter.h"
#include "kestrel/statements/SqlOutputColumn.h"
#include "kestrel/util/Names.h"

namespace kestrel {

using namespace std::string_view_literals;

namespace {

// Gives the relation that a relation base serves, and anything else as it came, null included.
// Comparisons and casts to SqlTable or SqlJoin need this first, since a relation base is itself
// neither.
Ref<SqlRelation> Unwrapped(Ref<SqlRelation> relation) {
    if (relation && Is<SqlRelationBase>(*relation)) {
        return Cast<SqlRelationBase>(*relation).Served();
    }
    return relation;
}

// Whether `relation` is `target`, or a table of the same name and alias (built apart, it is the
// same table to SQL Server).
bool SameTable(const SqlRelation* relation, const SqlRelation* target) {
    if (relation == target) {
        return true;
    }
    // Past this point both are tables and are compared by exact text, unlike column names, where
    // case is set aside. «Orders o» built twice matches; «Orders o» against «Orders p», or against
    // Orders without an alias, does not.
    if (relation == nullptr || !Is<SqlTable>(*relation) || !Is<SqlTable>(*target)) {
        return false;
    }
    const SqlTable& one = Cast<SqlTable>(*relation);
    const SqlTable& other = Cast<SqlTable>(*target);
    return one.NameText().View() == other.NameText().View() &&
           one.AliasText().View() == other.AliasText().View();
}

// The refusal of an OUTPUT item, measured once.
constexpr std::u16string_view kOutputItems =
    u"Output takes SQL.Inserted(column), SQL.Deleted(column) and (in a MERGE) SQL.MergeAction";

}  // namespace

bool WriteStatement::SameColumnName(std::u16string_view a, std::u16string_view b) noexcept {
    return SameNameCaseAside(a, b);
}

WriteStatement::WriteStatement(Kind kind, Ref<SqlRelation> target, Sees sees) noexcept
    : SqlElement(kind), target_(std::move(target)), sees_(sees) {}

WriteStatement::~WriteStatement() = default;

Text WriteStatement::ToSql() {
    return SqlWriter::Render(*this);
}

Text WriteStatement::TypeName() const {
    return Text(KindName(GetKind()));
}

void WriteStatement::RefuseUnlessStatement(const SqlWriter& out) const {
    if (!out.IsRoot(*this)) {
        throw InvalidCallError(Joined(
            {u"A ", KindName(GetKind()),
             u" is a statement of its own: it cannot stand as a part of another element (a value, "
             u"a condition, a source, an IN list); send it alone"}));
    }
}

// Checks the whole list before appending any of it, so a refused item leaves the clause as it was.
void WriteStatement::AddOutput(ValueVector&& items) {
    if (items.empty()) {
        throw InvalidCallError(Text(kOutputItems));
    }
    for (const Value& item : items) {
        const Object* object = item.ObjectPointer();
        if (object == nullptr || !Is<SqlOutputColumn>(*object)) {
            throw InvalidCallError(Text(kOutputItems));
        }
        const SqlOutputColumn::Source source = Cast<SqlOutputColumn>(*object).From();
        if (source == SqlOutputColumn::Source::Action) {
            // Sees::All is what marks a MERGE here; Sees::Both, which an UPDATE has, is not enough
            // for $action.
            if (sees_ != Sees::All) {
                throw InvalidCallError(
                    u"Output: SQL.MergeAction stands only in the OUTPUT of a MERGE");
            }
            continue;
        }
        const bool inserted = source == SqlOutputColumn::Source::Inserted;
        const auto seen = static_cast<std::uint8_t>(sees_);
        // Sees is a set of bits: for a Deleted item, Both gives 3 & 2 = 2 and passes, while
        // Inserted gives 1 & 2 = 0 and is refused.
        if ((seen & static_cast<std::uint8_t>(inserted ? Sees::Inserted : Sees::Deleted)) == 0) {
            throw InvalidCallError(
                inserted ? u"Output: a DELETE has no inserted rows, only SQL.Deleted(column)"
                         : u"Output: an INSERT has no deleted rows, only SQL.Inserted(column)");
        }
    }
    ValueVector& list = output_;
    list.reserve(list.size() + items.size());
    for (Value& item : items) {
        list.push_back(std::move(item));
    }
}

// Borrows AddOutput for its checks: the plain list is set aside, the new items are gathered in
// output_, and then both lists go to their places.
void WriteStatement::AddOutputInto(Ref<SqlRelation> table, ValueVector&& items) {
    if (!table) {
        throw ObjectNotSetError();
    }
    Ref<SqlRelation> into = Unwrapped(std::move(table));
    if (!Is<SqlTable>(*into)) {
        throw InvalidCallError(u"OutputInto takes a table or table variable: SQL.Table(\"@ids\")");
    }
    if (intoTable_) {
        throw InvalidCallError(u"OutputInto is already set on this statement");
    }
    // The items are checked as Output's; they go into a list of their own.
    ValueVector plain = std::move(output_);
    // Assigned afresh so that AddOutput starts from an empty list, whatever the move left behind.
    output_ = ValueVector();
    try {
        AddOutput(std::move(items));
    } catch (...) {
        // Puts the plain OUTPUT items back before the error goes on, so a refused call does not
        // lose them.
        output_ = std::move(plain);
        throw;
    }
    outputInto_ = std::move(output_);
    output_ = std::move(plain);
    // Set last: after a refused item the statement still has no destination table, and the call
    // can be made again with other items.
    intoTable_ = std::move(into);
}

void WriteStatement::DescribeOutput(SqlWriter& out) const {
    // OUTPUT ... INTO first: T-SQL allows a plain OUTPUT after it, not before.
    for (const ValueVector* list : {&outputInto_, &output_}) {
        if (list->empty()) {
            continue;
        }
        out.Fixed(u" OUTPUT "sv);
        bool first = true;
        for (const Value& item : *list) {
            if (!first) {
                out.Fixed(u", "sv);
            }
            first = false;
            // Calls DescribeItem rather than out.Part, because the item's own Describe refuses to
            // be written when it is not the root.
            Cast<SqlOutputColumn>(*item.ObjectPointer()).DescribeItem(out);
        }
        if (list == &outputInto_) {
            out.Fixed(u" INTO "sv);
            // intoTable_ is set whenever outputInto_ has items: AddOutputInto fills both, and
            // AddOutput refuses an empty list.
            out.Name(Cast<SqlTable>(*intoTable_).NameText());
        }
    }
}

// Static, so it can be called before there is a statement. The constructor takes its table
// unchecked, and later code casts target_ to SqlTable on the strength of this check.
Ref<SqlRelation> WriteStatement::TableOf(Ref<SqlRelation> relation, std::u16string_view operation) {
    if (!relation) {
        throw ObjectNotSetError();
    }
    Ref<SqlRelation> table = Unwrapped(std::move(relation));
    if (!Is<SqlTable>(*table)) {
        throw InvalidCallError(Joined({operation,
                                       u" takes a table: SQL.Table(name), with As for "
                                       u"an alias"}));
    }
    return table;
}

void WriteStatement::CheckColumn(const Ref<SqlField>& column, std::u16string_view operation) const {
    if (!column) {
        throw ObjectNotSetError();
    }
    if (Is<SqlFieldImpl>(*column) && Cast<SqlFieldImpl>(*column).Name().empty()) {
        throw InvalidCallError(Joined({operation, u" takes a column with a name"}));
    }
    // The order of the two tests matters: only a SqlFieldImpl has a relation to compare. With the
    // target «Orders o», a field of another «Orders o» object is accepted, but one of Orders
    // without the alias is refused.
    if (!Is<SqlFieldImpl>(*column) ||
        !SameTable(Unwrapped(Cast<SqlFieldImpl>(*column).Relation()).get(), target_.get())) {
        throw InvalidCallError(
            Joined({operation, u" takes columns of the table the statement writes, ",
                    Cast<SqlTable>(*target_).NameText().View(),
                    u": a column of another table or an expression cannot be written"}));
    }
}

void WriteStatement::CheckValue(const Value& value, std::u16string_view operation) {
    // «*» and a date part are words of a function call, never values.
    ArgumentWords::RefuseIfWord(value);
    const Object* object = value.ObjectPointer();
    if (object == nullptr) {
        // No object pointer can mean a null object as well as a plain value; only the plain value
        // may pass, and arrays are refused too.
        if (value.IsObject()) {
            throw ObjectNotSetError();
        }
        if (value.IsArray()) {
            throw TypeMismatchError();
        }
        return;
    }
    // Conditions and writes are tested ahead of the general element test, so that each gets a
    // message saying what is wrong with it instead of a bare type mismatch.
    if (Answers(const_cast<Object*>(object), Interface::Condition)) {
        throw InvalidCallError(
            Joined({operation,
                    u" takes a value or an expression, not a condition: T-SQL has no boolean "
                    u"values (use SQL.Case or 1 and 0)"}));
    }
    if (Is<WriteStatement>(*object)) {
        throw InvalidCallError(
            Joined({operation, u" takes a value or an expression, not another write"}));
    }
    if (!Answers(const_cast<Object*>(object), Interface::Element)) {
        throw TypeMismatchError();
    }
}

void WriteStatement::CheckJoinHoldsTarget(const Ref<SqlRelation>& source,
                                          std::u16string_view operation) const {
    if (!source) {
        throw ObjectNotSetError();
    }
    const Ref<SqlRelation> given = Unwrapped(source);
    if (!Is<SqlJoin>(*given)) {
        throw InvalidCallError(Joined({operation,
                                       u" takes a join of the statement's table with "
                                       u"others: o.Join(c).On(...)"}));
    }
    // A join's own alias makes it a derived table, in which the target is not the table written.
    std::vector<const SqlRelation*> pending{given.get()};
    // Walks the tree of joins with a stack, right side first. For (o join c) join p, it takes the
    // outer join, then p, then the inner join, then c, and returns at o when that is the target.
    // Running out of relations means that the target is absent.
    while (!pending.empty()) {
        const SqlRelation* relation = pending.back();
        pending.pop_back();
        if (relation == nullptr) {
            continue;
        }
        if (Is<SqlJoin>(*relation)) {
            const SqlJoin& join = Cast<SqlJoin>(*relation);
            if (!join.QualifierText().empty()) {
                continue;
            }
            pending.push_back(Unwrapped(join.Left()).get());
            pending.push_back(Unwrapped(join.Right()).get());
        } else if (SameTable(relation, target_.get())) {
            return;
        }
    }
    throw InvalidCallError(Joined({operation, u": the join must hold the statement's table, ",
                                   Cast<SqlTable>(*target_).NameText().View(),
                                   u", as one of its tables (SQL Server would otherwise write "
                                   u"every row of it)"}));
}

// Copies without AddOutput's checks, so the other statement must see the same pseudo-tables as
// this one. The three members go together, because DescribeOutput reads intoTable_ whenever
// outputInto_ has items.
void WriteStatement::CopyOutputFrom(const WriteStatement& other) {
    output_ = other.output_;
    outputInto_ = other.outputInto_;
    intoTable_ = other.intoTable_;
}

void WriteStatement::SetFrom(Ref<SqlRelation> source, std::u16string_view operation) {
    // Runs first because it also refuses null, and because the source is moved away below.
    CheckJoinHoldsTarget(source, operation);
    if (from_) {
        throw InvalidCallError(Joined({operation, u" is already set on this statement"}));
    }
    from_ = Unwrapped(std::move(source));
}

void WriteStatement::AddWhere(Ref<SqlCondition> condition) {
    if (!condition) {
        throw ObjectNotSetError();
    }
    conditions_.emplace_back(std::move(condition));
}

bool WriteStatement::TargetAliased() const noexcept {
    return !Cast<SqlTable>(*target_).AliasText().empty();
}

void WriteStatement::DescribeTargetName(SqlWriter& out) const {
    const SqlTable& table = Cast<SqlTable>(*target_);
    if (table.AliasText().empty()) {
        out.Name(table.NameText());
    } else {
        out.Alias(table.AliasText());
    }
}

// A join wins over `orElse`, since it already holds the target and so defines its alias. Without a
// join, an UPDATE of «Orders o» passes true and gets « FROM Orders o»; one of plain Orders passes
// false and gets no FROM.
void WriteStatement::DescribeFromAndWhere(SqlWriter& out, bool orElse) const {
    if (from_) {
        out.Fixed(u" FROM "sv);
        out.Part(from_.get(), Place::Source);
    } else if (orElse) {
        out.Fixed(u" FROM "sv);
        out.Part(target_.get(), Place::Source);
    }
    if (!conditions_.empty()) {
        out.Fixed(u" WHERE "sv);
        out.Items(conditions_, u" AND "sv, ItemRule::Element, Place::Expression);
    }
}

}  // namespace kestrel
