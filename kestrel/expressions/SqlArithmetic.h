#pragma once

#include <cstdint>
#include <string_view>

#include "kestrel/expressions/ExpressionNode.h"

namespace kestrel {

enum class ArithmeticOperator : std::uint8_t { Plus, Minus, Times, DividedBy, Modulo };

// «(left op right)»: always in its own parentheses, so that precedence follows the calls, as Or
// does. Clients see a SqlNamedFunction (a call in operator form writes the same shape).
class SqlArithmetic final : public ExpressionNode<SqlField> {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::Arithmetic;
    }
    // `right` as ExpressionOperand keeps it.
    SqlArithmetic(Ref<SqlElement> left, ArithmeticOperator op, Value right, CompactText alias = {});

    Ref<SqlField> As(std::u16string_view alias) override;

    const Ref<SqlElement>& Left() const noexcept { return left_; }
    const Value& Right() const noexcept { return right_; }
    ArithmeticOperator Op() const noexcept { return static_cast<ArithmeticOperator>(variety_); }

  private:
    void Describe(SqlWriter& out) const override;
    Ref<SqlElement> Bare() override;

    Ref<SqlElement> left_;
    Value right_;  // an element (as an object), or the value of a literal
};

// The name of the operation that makes `op` ("Plus"), for its refusals.
std::u16string_view ArithmeticWord(ArithmeticOperator op);

}  // namespace kestrel
