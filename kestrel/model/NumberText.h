#pragma once

#include <cstdint>

#include "kestrel/model/Text.h"
#include "kestrel/model/Value.h"

namespace kestrel {

// Numbers as text, the same in every locale: whole numbers as their decimal digits, fractions
// with "." as the shortest text that reads back to the same value, Currency and Decimal with
// their exact digits and no trailing zeros after the point. A fraction that is not a number or
// is infinite raises OverflowError.
Text WholeNumberText(std::int64_t value);
Text DoubleText(double value);
Text SingleText(float value);
Text CurrencyText(std::int64_t scaledBy10000);
Text DecimalText(const DecimalNumber& value);

// A number as an SQL literal: its text as ToText writes it, except that a Single or Double of
// 10^38 or more (in magnitude), whose digits alone SQL Server's numeric could not hold, is
// written in exponent form, a float literal: 1E+300.
Text NumberLiteralText(const Value& value);

}  // namespace kestrel
