#include "kestrel/expressions/SqlFieldImpl.h"

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

void SqlFieldImpl::Describe(SqlWriter& out) const {
    out.Qualifier(relation_.get(), name_);
    out.Fixed(name_);
    DescribeAlias(out);
}

Ref<SqlField> SqlFieldImpl::As(std::u16string_view alias) {
    return MakeRef<SqlFieldImpl>(relation_, name_, CompactText(alias));
}

}  // namespace kestrel
