#pragma once

#include <cstdint>
#include <string_view>

#include "kestrel/expressions/ConditionNode.h"
#include "kestrel/model/SharedText.h"
#include "kestrel/model/Value.h"

namespace kestrel {

// The operators the library writes itself.
enum class Operator : std::uint8_t {
    Equal,
    NotEqual,
    Less,
    Greater,
    LessOrEqual,
    GreaterOrEqual,
    Like,
    NotLike,
    In,
    NotIn,
    Is,
    IsNot,
    And,
    Or
};
// " = " for Operator::Equal: one text shared by every condition that writes it.
const SharedText& SpacedText(Operator op);
// "=" for Operator::Equal.
std::u16string_view BareText(Operator op);

// left operator right, with one space on each side of the operator and no parentheses.
class SqlBinaryCondition final : public ConditionNode {
  public:
    // An operator of the caller's own, written as given.
    SqlBinaryCondition(Ref<SqlElement> left, std::u16string_view op, Ref<SqlElement> right);
    SqlBinaryCondition(Ref<SqlElement> left, Operator op, Ref<SqlElement> right) noexcept;
    // The right-hand side a plain value, written as its literal: what a comparison with a value
    // makes, without a literal object of its own. Refuses an object.
    SqlBinaryCondition(Ref<SqlElement> left, Operator op, Value literal);

  private:
    void Describe(SqlWriter& out) const override;

    Ref<SqlElement> left_;
    Value right_;  // an element (as an object), or the value of a literal
    SharedText spacedOperator_;
};

}  // namespace kestrel
