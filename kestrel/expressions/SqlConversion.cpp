#include "kestrel/expressions/SqlConversion.h"

#include "kestrel/expressions/ExpressionOperand.h"
#include "kestrel/model/NumberText.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::string_view_literals;

SqlConversion::SqlConversion(Form form, CompactText type, Value operand, std::int32_t style,
                             CompactText alias)
    : ExpressionNode(Kind::Conversion, std::move(alias)),
      type_(std::move(type)),
      operand_(std::move(operand)),
      style_(style),
      styleText_(style == kNoStyle ? CompactText() : CompactText(WholeNumberText(style))) {
    variety_ = static_cast<std::uint8_t>(form);
    caseLevel_ = CaseLevelOf(operand_);
}

void SqlConversion::Describe(SqlWriter& out) const {
    const Place here = out.Here();
    if (GetForm() == Form::Cast) {
        out.Fixed(u"CAST("sv);
        DescribeOperand(out, operand_, Place::Expression);
        out.Fixed(u" AS "sv);
        out.Name(type_);
    } else {
        out.Fixed(u"CONVERT("sv);
        out.Name(type_);
        out.Fixed(u", "sv);
        DescribeOperand(out, operand_, Place::Expression);
        if (style_ != kNoStyle) {
            out.Fixed(u", "sv);
            out.Name(styleText_);
        }
    }
    out.Fixed(u")"sv);
    DescribeAlias(out, here);
}

Ref<SqlField> SqlConversion::As(std::u16string_view alias) {
    return MakeRef<SqlConversion>(GetForm(), type_, operand_, style_, CompactText(alias));
}

Ref<SqlElement> SqlConversion::Bare() {
    if (alias_.empty()) {
        return Ref<SqlElement>(this);
    }
    return MakeRef<SqlConversion>(GetForm(), type_, operand_, style_);
}

}  // namespace kestrel
