#pragma once

#include <cstdint>
#include <string_view>

#include "kestrel/expressions/ExpressionNode.h"

namespace kestrel {

// «CAST(expression AS type)» or «CONVERT(type, expression[, style])». The type is one that
// SqlTypeName accepted, the style a whole number written as a number (never a parameter: SQL
// Server needs it as a constant to know the result's type). Clients see a SqlNamedFunction.
class SqlConversion final : public ExpressionNode<SqlField> {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::Conversion;
    }
    enum class Form : std::uint8_t { Cast, Convert };
    // The style of a CONVERT without one.
    static constexpr std::int32_t kNoStyle = -1;

    // `operand` as ExpressionOperand keeps it, `type` as SqlTypeName writes it.
    SqlConversion(Form form, CompactText type, Value operand, std::int32_t style,
                  CompactText alias = {});

    Ref<SqlField> As(std::u16string_view alias) override;

    const Value& Operand() const noexcept { return operand_; }
    // Whether `other` converts to the same type in the same form and style (its operand aside).
    bool SameConversion(const SqlConversion& other) const noexcept {
        return variety_ == other.variety_ && style_ == other.style_ &&
               type_.View() == other.type_.View();
    }

  private:
    void Describe(SqlWriter& out) const override;
    Ref<SqlElement> Bare() override;
    Form GetForm() const noexcept { return static_cast<Form>(variety_); }

    CompactText type_;
    Value operand_;  // an element (as an object), or the value of a literal
    std::int32_t style_;
    CompactText styleText_;  // its digits, written as they are
};

}  // namespace kestrel
