#include "kestrel/expressions/SqlBinaryCondition.h"

#include <array>

#include "kestrel/render/Literals.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

const SharedText& SpacedText(Operator op) {
    static const std::array<SharedText, 14> texts = {
        u" = ",        u" != ", u" < ",      u" > ",  u" <= ",     u" >= ",  u" LIKE ",
        u" NOT LIKE ", u" IN ", u" NOT IN ", u" IS ", u" IS NOT ", u" AND ", u" OR "};
    return texts[static_cast<std::size_t>(op)];
}

std::u16string_view BareText(Operator op) {
    const std::u16string_view spaced = SpacedText(op);
    return spaced.substr(1, spaced.size() - 2);
}

SqlBinaryCondition::SqlBinaryCondition(Ref<SqlElement> left, std::u16string_view op,
                                       Ref<SqlElement> right)
    : ConditionNode(Kind::Condition), left_(std::move(left)), right_(std::move(right)) {
    Text spaced(op.size() + 2, u' ');
    spaced.replace(1, op.size(), op);
    spacedOperator_ = SharedText(spaced);
}

SqlBinaryCondition::SqlBinaryCondition(Ref<SqlElement> left, Operator op,
                                       Ref<SqlElement> right) noexcept
    : ConditionNode(Kind::Condition),
      left_(std::move(left)),
      right_(std::move(right)),
      spacedOperator_(SpacedText(op)) {}

SqlBinaryCondition::SqlBinaryCondition(Ref<SqlElement> left, Operator op, Value literal)
    : ConditionNode(Kind::Condition),
      left_(std::move(left)),
      right_((LiteralValue(literal), std::move(literal))),
      spacedOperator_(SpacedText(op)) {}

void SqlBinaryCondition::Describe(SqlWriter& out) const {
    out.Part(left_.get());
    out.Fixed(spacedOperator_);
    if (right_.IsObject()) {
        out.Part(right_.ObjectPointer());
    } else {
        out.Literal(right_);
    }
}

}  // namespace kestrel
