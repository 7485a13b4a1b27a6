/*
 * Builds an UPDATE from two parallel lists, columns_ and values_, in which one index names a pair.
 * Set makes its checks before either list changes, and the other clauses are handed to
 * WriteStatement, which stores them until rendering. The need for at least one Set is tested only
 * when the statement is written, so the clauses may be called in any order.
 */
#include "kestrel/statements/SqlUpdate.h"

#include "kestrel/expressions/SqlFieldImpl.h"
#include "kestrel/model/Cast.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/render/SqlWriter.h"
#include "kestrel/util/Utils.h"

namespace kestrel {

using namespace std::string_view_literals;

SqlUpdate::SqlUpdate(Ref<SqlRelation> table) noexcept
    : WriteStatement(Kind::Update, std::move(table), Sees::Both) {}

Ref<SqlUpdate> SqlUpdate::Set(Ref<SqlField> column, Value value) {
    CheckColumn(column, u"Set");
    CheckValue(value, u"Set");
    // CheckColumn has let through only a SqlFieldImpl with a name, which makes this Cast and the
    // one on the stored columns valid.
    const std::u16string_view name = Cast<SqlFieldImpl>(*column).Name().View();
    for (const Value& known : columns_) {
        if (SameColumnName(Cast<SqlFieldImpl>(*known.ObjectPointer()).Name().View(), name)) {
            throw InvalidCallError(
                Joined({u"Set: the column ", name, u" is set twice, which SQL Server refuses"}));
        }
    }
    columns_.emplace_back(std::move(column));
    values_.push_back(std::move(value));
    return Ref<SqlUpdate>(this);
}

Ref<SqlUpdate> SqlUpdate::Where(Ref<SqlCondition> condition) {
    AddWhere(std::move(condition));
    return Ref<SqlUpdate>(this);
}

Ref<SqlUpdate> SqlUpdate::From(Ref<SqlRelation> join) {
    SetFrom(std::move(join), u"From");
    return Ref<SqlUpdate>(this);
}

Ref<SqlUpdate> SqlUpdate::Output(ValueArray items) {
    AddOutput(Utils::ArgumentsOf(std::move(items)));
    return Ref<SqlUpdate>(this);
}

Ref<SqlUpdate> SqlUpdate::OutputInto(Ref<SqlRelation> table, ValueArray items) {
    AddOutputInto(std::move(table), Utils::ArgumentsOf(std::move(items)));
    return Ref<SqlUpdate>(this);
}

void SqlUpdate::Describe(SqlWriter& out) const {
    RefuseUnlessStatement(out);
    if (columns_.empty()) {
        throw InvalidCallError(u"Update needs at least one Set(column, value)");
    }
    out.Fixed(u"UPDATE "sv);
    DescribeTargetName(out);
    out.Fixed(u" SET "sv);
    // The SET items there are now: a client's element may add one while they are written.
    const std::size_t sets = columns_.size();
    for (std::size_t index = 0; index < sets; ++index) {
        if (index != 0) {
            out.Fixed(u", "sv);
        }
        out.Part(columns_[index].ObjectPointer(), Place::Expression);
        out.Fixed(u" = "sv);
        const Value& value = values_[index];
        // CheckValue has already refused arrays and null objects, so what has no object pointer
        // here is a plain value that can be written as a literal.
        if (value.ObjectPointer() != nullptr) {
            out.Part(value.ObjectPointer(), Place::Expression);
        } else {
            out.Literal(value);
        }
    }
    // T-SQL wants OUTPUT after SET and before FROM, so these two calls cannot change places.
    DescribeOutput(out);
    // An aliased table is named by its alias, which only a FROM defines.
    DescribeFromAndWhere(out, TargetAliased());
}

}  // namespace kestrel
