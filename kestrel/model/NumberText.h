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

}  // namespace kestrel
