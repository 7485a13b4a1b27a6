#include "kestrel/expressions/SqlFieldImpl.h"

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

void SqlFieldImpl::Describe(SqlWriter& out) const {
    out.Column(relation_.get(), name_);
}

Ref<SqlField> SqlFieldImpl::As(std::u16string_view alias) {
    return MakeRef<SqlAliasedField>(relation_, name_, alias);
}

void SqlAliasedField::Describe(SqlWriter& out) const {
    const Place here = out.Here();
    SqlFieldImpl::Describe(out);
    DescribeAlias(out, alias_, here);
}

}  // namespace kestrel
