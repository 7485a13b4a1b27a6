/*
 * Writes a query in the place of a value, then its alias; As makes another node over the same
 * query.
 */
#include "kestrel/expressions/SqlSubquery.h"

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

void SqlSubquery::Describe(SqlWriter& out) const {
    const Place here = out.Here();
    out.Part(query_.get(), Place::Expression);
    DescribeAlias(out, alias_, here);
}

Ref<SqlField> SqlSubquery::As(std::u16string_view alias) {
    return MakeRef<SqlSubquery>(query_, CompactText(alias));
}

}  // namespace kestrel
