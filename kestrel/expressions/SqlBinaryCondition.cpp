#include "kestrel/expressions/SqlBinaryCondition.h"

#include "kestrel/render/Literals.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

std::u16string_view BareText(Operator op) {
    const std::u16string_view spaced = SpacedText(op);
    return spaced.substr(1, spaced.size() - 2);
}

SqlBinaryCondition::SqlBinaryCondition(Ref<SqlElement> left, Operator op, Value literal)
    : ConditionNode(Kind::Condition),
      left_(std::move(left)),
      right_((LiteralValue(literal), std::move(literal))) {
    variety_ = static_cast<std::uint8_t>(op);
}

[[gnu::always_inline]] inline void SqlBinaryCondition::DescribeAround(
    SqlWriter& out, std::u16string_view spacedOperator) const {
    const Place operands = SqlWriter::Under(out.Here(), Place::Expression);
    out.Part(left_.get(), operands);
    out.Fixed(spacedOperator);
    if (right_.IsObject()) {
        out.Part(right_.ObjectPointer(), operands);
    } else {
        out.Literal(right_);
    }
}

void SqlBinaryCondition::Describe(SqlWriter& out) const {
    DescribeAround(out, SpacedText(static_cast<Operator>(variety_)));
}

SqlOwnOperatorCondition::SqlOwnOperatorCondition(Ref<SqlElement> left, std::u16string_view op,
                                                 Ref<SqlElement> right)
    : SqlBinaryCondition(std::move(left), std::move(right)) {
    Text spaced(op.size() + 2, u' ');
    spaced.replace(1, op.size(), op);
    spacedOperator_ = SharedText(spaced);
}

void SqlOwnOperatorCondition::Describe(SqlWriter& out) const {
    DescribeAround(out, spacedOperator_);
}

}  // namespace kestrel
