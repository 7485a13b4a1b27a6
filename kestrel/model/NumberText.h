#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "kestrel/model/Text.h"
#include "kestrel/model/Value.h"

namespace kestrel {

// Numbers as text, the same in every locale: whole numbers as their decimal digits, fractions
// with "." as the shortest text that reads back to the same value, Currency and Decimal with
// their exact digits and no trailing zeros after the point. A fraction that is not a number or
// is infinite raises OverflowError.
Text WholeNumberText(std::int64_t value);
// The same digits, made in place: for a writer that copies them on at once.
class WholeNumberDigits {
  public:
    explicit WholeNumberDigits(std::int64_t value);
    std::u16string_view View() const { return {first_, digits_.data() + digits_.size()}; }

  private:
    std::array<char16_t, 20> digits_;  // 2^63 has 19 digits, and a sign
    const char16_t* first_;
};
Text DoubleText(double value);
Text SingleText(float value);
Text CurrencyText(std::int64_t scaledBy10000);
Text DecimalText(const DecimalNumber& value);

// A number as an SQL literal: its text as ToText writes it, except that a Single or Double of
// 10^38 or more (in magnitude), whose digits alone SQL Server's numeric could not hold, is
// written in exponent form, a float literal: 1E+300.
Text NumberLiteralText(const Value& value);

}  // namespace kestrel
