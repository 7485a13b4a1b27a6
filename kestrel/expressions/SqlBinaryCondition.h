#pragma once

#include <array>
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
namespace detail {
inline constexpr std::array<std::u16string_view, 14> kSpacedTexts = {
    u" = ",        u" != ", u" < ",      u" > ",  u" <= ",     u" >= ",  u" LIKE ",
    u" NOT LIKE ", u" IN ", u" NOT IN ", u" IS ", u" IS NOT ", u" AND ", u" OR "};
}  // namespace detail
// " = " for Operator::Equal: a text of the program, which every condition that writes it shares.
// Inline, where the writer takes it.
inline std::u16string_view SpacedText(Operator op) {
    return detail::kSpacedTexts[static_cast<std::size_t>(op)];
}
// "=" for Operator::Equal.
std::u16string_view BareText(Operator op);

// left operator right, with one space on each side of the operator and no parentheses. The
// operator is kept in the object's header, so a condition holds its two sides and nothing else.
class SqlBinaryCondition : public ConditionNode {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::Condition ||
               object.GetKind() == Kind::OwnOperatorCondition;
    }
    SqlBinaryCondition(Ref<SqlElement> left, Operator op, Ref<SqlElement> right) noexcept
        : ConditionNode(Kind::Condition), left_(std::move(left)), right_(std::move(right)) {
        variety_ = static_cast<std::uint8_t>(op);
    }
    // The right-hand side a plain value, written as its literal: what a comparison with a value
    // makes, without a literal object of its own. Refuses an object.
    SqlBinaryCondition(Ref<SqlElement> left, Operator op, Value literal);

    // Its sides, for the walks that look into a condition.
    const SqlElement* Left() const noexcept { return left_.get(); }
    const Value& Right() const noexcept { return right_; }

  protected:
    // For an operator of the caller's own, which its class keeps and writes.
    SqlBinaryCondition(Ref<SqlElement> left, Ref<SqlElement> right) noexcept
        : ConditionNode(Kind::OwnOperatorCondition),
          left_(std::move(left)),
          right_(std::move(right)) {}
    void DescribeAround(SqlWriter& out, std::u16string_view spacedOperator) const;

  private:
    void Describe(SqlWriter& out) const override;

    Ref<SqlElement> left_;
    Value right_;  // an element (as an object), or the value of a literal
};

// A condition whose operator is the caller's own text, written as given.
class SqlOwnOperatorCondition final : public SqlBinaryCondition {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::OwnOperatorCondition;
    }
    SqlOwnOperatorCondition(Ref<SqlElement> left, std::u16string_view op, Ref<SqlElement> right);

  private:
    void Describe(SqlWriter& out) const override;

    SharedText spacedOperator_;
};

}  // namespace kestrel
