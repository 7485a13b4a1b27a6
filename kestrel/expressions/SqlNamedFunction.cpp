#include "kestrel/expressions/SqlNamedFunction.h"

#include <string_view>

#include "kestrel/model/Errors.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::string_view_literals;

void RefuseDistinctConcatenation() {
    throw InvalidCallError(
        u"Concat with Distinct makes its query DISTINCT: it may stand only first in a select "
        u"list (elsewhere use Concat without Distinct, and Distinct on the query)");
}

void SqlNamedFunction::Describe(SqlWriter& out) const {
    const Place here = out.Here();
    const Place arguments = SqlWriter::Under(here, Place::Expression);
    const bool distinct = quantifier_ == Quantifier::Distinct;
    if (form_ == FunctionForm::Operator) {
        // Before a concatenation DISTINCT is the select list's: written so first in a list
        // (there by the query itself, which has made sure of it), refused elsewhere.
        if (distinct && here == Place::AsWritten) {
            out.Fixed(u"DISTINCT "sv);
        } else if (distinct && here != Place::SelectItem) {
            RefuseDistinctConcatenation();
        }
        out.Fixed(u"("sv);
        out.List(arguments_.get(), name_, ItemRule::ElementOrLiteral, arguments);
    } else {
        out.Name(name_);
        out.Fixed(u"("sv);
        if (distinct) {
            out.Fixed(u"DISTINCT "sv);
        }
        out.List(arguments_.get(), u", "sv, ItemRule::ElementOrLiteral, arguments);
    }
    out.Fixed(u")"sv);
    DescribeAlias(out, alias_, here);
}

Ref<SqlField> SqlNamedFunction::As(std::u16string_view alias) {
    return MakeRef<SqlNamedFunction>(name_, arguments_, form_, quantifier_, CompactText(alias));
}

}  // namespace kestrel
