#pragma once

#include "kestrel/expressions/ElementNode.h"
#include "kestrel/model/Value.h"

namespace kestrel {

// How a literal's text is marked: a plain one, or one of Unicode text (N'...').
enum class LiteralForm : std::uint8_t { Plain, Unicode };

// One plain value written as an SQL literal.
class SqlLiteral final : public ElementNode {
  public:
    // Refuses an object reference, the null reference included (InvalidCallError, source
    // "SqlLiteral").
    explicit SqlLiteral(Value v);
    // A text written as a Unicode literal.
    static Ref<SqlLiteral> Unicode(std::u16string_view text);

    // The value it writes.
    const Value& Held() const noexcept { return value_; }
    // The text of a Unicode literal, or null for a plain one.
    const Value* UnicodeText() const noexcept {
        return form_ == LiteralForm::Unicode ? &value_ : nullptr;
    }

  private:
    void Describe(SqlWriter& out) const override;

    Value value_;
    LiteralForm form_ = LiteralForm::Plain;
};

}  // namespace kestrel
