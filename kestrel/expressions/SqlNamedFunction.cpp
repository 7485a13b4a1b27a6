#include "kestrel/expressions/SqlNamedFunction.h"

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

void SqlNamedFunction::Describe(SqlWriter& out) const {
    const bool distinct = quantifier_ == Quantifier::Distinct;
    if (form_ == FunctionForm::Operator) {
        if (distinct) {
            out.Fixed(u"DISTINCT ");
        }
        out.Fixed(u"(");
        out.List(arguments_.get(), name_, ItemRule::ElementOrLiteral);
    } else {
        out.Name(name_);
        out.Fixed(u"(");
        if (distinct) {
            out.Fixed(u"DISTINCT ");
        }
        out.List(arguments_.get(), u", ", ItemRule::ElementOrLiteral);
    }
    out.Fixed(u")");
    DescribeAlias(out, alias_);
}

Ref<SqlField> SqlNamedFunction::As(std::u16string_view alias) {
    return MakeRef<SqlNamedFunction>(name_, arguments_, form_, quantifier_, CompactText(alias));
}

}  // namespace kestrel
