/*
 * Builds a DELETE and writes it as T-SQL. The chained calls hand conditions, join and output items
 * to the WriteStatement base, and Describe writes them in the order T-SQL wants: target, OUTPUT,
 * FROM, WHERE.
 */
#include "kestrel/statements/SqlDelete.h"

#include "kestrel/render/SqlWriter.h"
#include "kestrel/util/Utils.h"

namespace kestrel {

using namespace std::string_view_literals;

SqlDelete::SqlDelete(Ref<SqlRelation> table) noexcept
    : WriteStatement(Kind::Delete, std::move(table), Sees::Deleted) {}

Ref<SqlDelete> SqlDelete::Where(Ref<SqlCondition> condition) {
    AddWhere(std::move(condition));
    return Ref<SqlDelete>(this);
}

Ref<SqlDelete> SqlDelete::From(Ref<SqlRelation> join) {
    SetFrom(std::move(join), u"From");
    return Ref<SqlDelete>(this);
}

Ref<SqlDelete> SqlDelete::Output(ValueArray items) {
    AddOutput(Utils::ArgumentsOf(std::move(items)));
    return Ref<SqlDelete>(this);
}

Ref<SqlDelete> SqlDelete::OutputInto(Ref<SqlRelation> table, ValueArray items) {
    AddOutputInto(std::move(table), Utils::ArgumentsOf(std::move(items)));
    return Ref<SqlDelete>(this);
}

void SqlDelete::Describe(SqlWriter& out) const {
    RefuseUnlessStatement(out);
    // T-SQL takes no alias in the short form DELETE FROM Orders, so an aliased target or a join
    // needs the long one below, whose FROM introduces the alias.
    if (!TargetAliased() && !Source()) {
        out.Fixed(u"DELETE FROM "sv);
        DescribeTargetName(out);
        DescribeOutput(out);
        DescribeFromAndWhere(out, false);
        return;
    }
    out.Fixed(u"DELETE "sv);
    DescribeTargetName(out);
    DescribeOutput(out);
    DescribeFromAndWhere(out, true);
}

}  // namespace kestrel
