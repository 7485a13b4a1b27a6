#include "kestrel/expressions/SqlNamedFunction.h"

#include <string_view>

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::string_view_literals;

void SqlNamedFunction::Describe(SqlWriter& out) const {
    const bool distinct = quantifier_ == Quantifier::Distinct;
    if (form_ == FunctionForm::Operator) {
        if (distinct) {
            out.Fixed(u"DISTINCT "sv);
        }
        out.Fixed(u"("sv);
        out.List(arguments_.get(), name_, ItemRule::ElementOrLiteral);
    } else {
        out.Name(name_);
        out.Fixed(u"("sv);
        if (distinct) {
            out.Fixed(u"DISTINCT "sv);
        }
        out.List(arguments_.get(), u", "sv, ItemRule::ElementOrLiteral);
    }
    out.Fixed(u")"sv);
    DescribeAlias(out, alias_);
}

Ref<SqlField> SqlNamedFunction::As(std::u16string_view alias) {
    return MakeRef<SqlNamedFunction>(name_, arguments_, form_, quantifier_, CompactText(alias));
}

}  // namespace kestrel
