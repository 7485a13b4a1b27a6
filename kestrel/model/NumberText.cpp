#include "kestrel/model/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "kestrel/model/Errors.h"
#include "kestrel/model/ToText.h"

namespace kestrel {

namespace {

// The most digits SQL Server's numeric type holds, and so a literal of digits alone.
constexpr std::size_t kNumericPrecision = 38;

Text Widen(const char* begin, const char* end) {
    return Text(begin, end);
}

// Digits of an unsigned magnitude with `scale` of them after the point, trailing fractional
// zeros dropped.
Text ScaledDigits(std::string digits, unsigned scale, bool negative) {
    if (digits.size() <= scale) {
        digits.insert(0, scale + 1 - digits.size(), '0');
    }
    std::string whole = digits.substr(0, digits.size() - scale);
    std::string fraction = digits.substr(digits.size() - scale);
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    std::string text = whole;
    if (!fraction.empty()) {
        text += '.';
        text += fraction;
    }
    if (negative && text != "0") {
        text.insert(0, 1, '-');
    }
    return Text(text.begin(), text.end());
}

// SQL has no text for a value that is not a number or is infinite ("inf" would even read as a
// column name), so such a value overflows, as a date out of range does.
template <class Floating>
Text FloatingText(Floating value) {
    if (!std::isfinite(value)) {
        throw OverflowError();
    }
    if (value == 0) {
        return u"0";  // also for negative zero
    }
    std::array<char, 512> buffer{};
    std::to_chars_result result{};
    if (std::trunc(value) == value) {
        result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                               std::chars_format::fixed);
    } else {
        result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    }
    return Widen(buffer.data(), result.ptr);
}

// The whole digits of a number of 10^38 or more overflow numeric; the shortest exponent form
// reads back to the same value as a float.
template <class Floating>
Text FloatingLiteralText(Floating value) {
    Text text = FloatingText(value);
    const std::size_t digits = text.size() - (value < 0 ? 1 : 0);
    if (std::trunc(value) != value || digits <= kNumericPrecision) {
        return text;
    }
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific);
    std::replace(buffer.data(), result.ptr, 'e', 'E');
    return Widen(buffer.data(), result.ptr);
}

}  // namespace

WholeNumberDigits::WholeNumberDigits(std::int64_t value) {
    char16_t* first = digits_.data() + digits_.size();
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        *--first = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        *--first = u'-';
    }
    first_ = first;
}

Text WholeNumberText(std::int64_t value) {
    return Text(WholeNumberDigits(value).View());
}

Text DoubleText(double value) {
    return FloatingText(value);
}

Text SingleText(float value) {
    return FloatingText(value);
}

Text CurrencyText(std::int64_t scaledBy10000) {
    const bool negative = scaledBy10000 < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(scaledBy10000) : scaledBy10000;
    return ScaledDigits(std::to_string(magnitude), 4, negative);
}

Text DecimalText(const DecimalNumber& value) {
    // Long division of the 96-bit magnitude by ten, 32 bits at a time.
    std::array<std::uint32_t, 3> limbs{value.high, static_cast<std::uint32_t>(value.low >> 32),
                                       static_cast<std::uint32_t>(value.low)};
    std::string reversed;
    do {
        std::uint64_t remainder = 0;
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t current = (remainder << 32) | limb;
            limb = static_cast<std::uint32_t>(current / 10);
            remainder = current % 10;
        }
        reversed += static_cast<char>('0' + remainder);
    } while (limbs[0] != 0 || limbs[1] != 0 || limbs[2] != 0);
    return ScaledDigits(std::string(reversed.rbegin(), reversed.rend()), value.scale,
                        value.negative);
}

Text NumberLiteralText(const Value& value) {
    switch (value.Kind()) {
        case ValueKind::Double:
            return FloatingLiteralText(value.FloatingValue());
        case ValueKind::Single:
            return FloatingLiteralText(static_cast<float>(value.FloatingValue()));
        default:
            return ToText(value);
    }
}

}  // namespace kestrel
