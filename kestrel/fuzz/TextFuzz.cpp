// The literal writer, number text and date text, each checked against a reading written here
// without the library: a number's text reads back to the same value, a string's quotes are
// doubled, a date shows the day before the month, and nothing but the value's text is written.

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "kestrel/KestrelCore.h"
#include "kestrel/entry/SingletonsMod.h"

namespace kestrel::fuzz {
namespace {

Ref<SQLStatic> Sql() {
    return MakeRef<Singletons>()->SQL();
}

// The literal of one value, as a function call with an empty name shows it: "(" literal ")".
Text LiteralText(const Value& value) {
    const Text call = RenderedText(Sql()->Func(u"", ValueArray{value}));
    if (call.size() < 2 || call.front() != u'(' || call.back() != u')') {
        Fail("a one-argument call with no name is the argument in parentheses", u"(...)", call);
    }
    return call.substr(1, call.size() - 2);
}

std::string Narrow(const Text& text) {
    std::string narrow;
    for (char16_t unit : text) {
        narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return narrow;
}

bool OnlyUnitsOf(const Text& text, const std::u16string& allowed) {
    return text.find_first_not_of(allowed) == Text::npos;
}

// 10^38 or more in magnitude: past what SQL Server's numeric holds in digits. 1e38 as a double
// lies just below 10^38, and the next double, or float, above it already past it.
bool PastNumeric(double value) {
    return std::abs(value) > 1e38;
}

// The whole digits of a large number, as the platform's conversion to text writes them.
Text FixedDigits(double value, bool single) {
    std::array<char, 400> buffer{};
    const auto result = single ? std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                               static_cast<float>(value), std::chars_format::fixed)
                               : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                               std::chars_format::fixed);
    return Text(buffer.data(), result.ptr);
}

void CheckFloatingText(const Text& text, double value, bool single) {
    if (value == 0) {
        ExpectText("zero, of either sign", u"0", text);
        return;
    }
    if (!OnlyUnitsOf(text, u"0123456789-.eE+") || text.empty()) {
        Fail("a number's text holds nothing but the number", u"digits", text);
    }
    const Text magnitude = text.substr(text[0] == u'-');
    if (PastNumeric(value)) {
        if (magnitude.find(u'E') == Text::npos || !OnlyUnitsOf(magnitude, u"0123456789.E+")) {
            Fail("a number of 10^38 or more is a float literal in exponent form", u"1E+38", text);
        }
    } else if (std::trunc(value) == value && !OnlyUnitsOf(magnitude, u"0123456789")) {
        Fail("a whole number below 10^38 is its decimal digits", u"digits", text);
    }
    const std::string narrow = Narrow(text);
    char* end = nullptr;
    const double readBack =
        single ? double{std::strtof(narrow.c_str(), &end)} : std::strtod(narrow.c_str(), &end);
    if (end != narrow.c_str() + narrow.size() || readBack != value) {
        Fail("a number's text reads back to the same value", u"the same value", text);
    }
}

// "-123.4500" style text as a sign, its digits without the point, and how many came after it.
struct DecimalReading {
    bool negative = false;
    unsigned __int128 digits = 0;
    unsigned fractionDigits = 0;
};

std::optional<DecimalReading> ReadDecimal(const Text& text) {
    DecimalReading reading;
    std::size_t at = 0;
    if (at < text.size() && text[at] == u'-') {
        reading.negative = true;
        ++at;
    }
    const std::size_t wholeStart = at;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
        reading.digits = reading.digits * 10 + (text[at++] - u'0');
    }
    const std::size_t wholeDigits = at - wholeStart;
    if (wholeDigits == 0 || wholeDigits > 30 || (wholeDigits > 1 && text[wholeStart] == u'0')) {
        return std::nullopt;  // no digits, too many, or a leading zero
    }
    if (at < text.size() && text[at] == u'.') {
        ++at;
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
            reading.digits = reading.digits * 10 + (text[at++] - u'0');
            ++reading.fractionDigits;
        }
        if (reading.fractionDigits == 0 || reading.fractionDigits > 28 || text.back() == u'0') {
            return std::nullopt;  // a bare point, too many places, or a trailing zero
        }
    }
    if (at != text.size() || (reading.negative && reading.digits == 0)) {
        return std::nullopt;
    }
    return reading;
}

unsigned __int128 PowerOfTen(unsigned exponent) {
    unsigned __int128 power = 1;
    while (exponent-- > 0) {
        power *= 10;
    }
    return power;
}

// Exact: magnitude / 10^scale with its sign, whatever form of the digits the library chose.
void CheckExactText(const Text& text, unsigned __int128 magnitude, unsigned scale, bool negative) {
    const auto reading = ReadDecimal(text);
    if (!reading || reading->fractionDigits > scale ||
        reading->negative != (negative && magnitude != 0) ||
        reading->digits * PowerOfTen(scale - reading->fractionDigits) != magnitude) {
        Fail("a currency or decimal text is its exact digits", u"the exact digits", text);
    }
}

// Days since 1 March of year 0 to a civil date, the usual era arithmetic.
struct CivilDate {
    long long year;
    unsigned month;
    unsigned day;
};

CivilDate CivilFromDays(long long days) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shiftedMonth = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<unsigned>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const auto month =
        static_cast<unsigned>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

constexpr long long kDayZeroFromCivilEpoch = -25569;  // 30 December 1899 from 1 January 1970

Text Digits(long long number, std::size_t width) {
    Text text = DecimalDigits(number);
    return Text(width > text.size() ? width - text.size() : 0, u'0') + text;
}

// The date literal, or nullopt where the platform's date range (years 100 to 9999) is left.
// The whole part counts days from 30 December 1899, back for negative values, and the fraction
// always counts forward into that day; the time rounds to the nearest second.
std::optional<Text> ExpectedDateLiteral(double oleDate) {
    if (!(std::fabs(oleDate) < 1e7)) {
        return std::nullopt;
    }
    long long day = static_cast<long long>(std::trunc(oleDate));
    auto seconds =
        static_cast<long long>(std::llround(std::fabs(oleDate - std::trunc(oleDate)) * 86400));
    if (seconds >= 86400) {
        ++day;
        seconds -= 86400;
    }
    const CivilDate date = CivilFromDays(day + kDayZeroFromCivilEpoch);
    if (date.year < 100 || date.year > 9999) {
        return std::nullopt;
    }
    return u"'" + Digits(date.year, 4) + u"-" + Digits(date.day, 2) + u"-" + Digits(date.month, 2) +
           u" " + Digits(seconds / 3600, 2) + u":" + Digits(seconds / 60 % 60, 2) + u"'";
}

// A rounding to the second that lands within a hair of half a second could go either way.
bool NearHalfSecond(double oleDate) {
    const double seconds = std::fabs(oleDate - std::trunc(oleDate)) * 86400;
    return std::fabs(seconds - std::floor(seconds) - 0.5) < 1e-6;
}

void CheckDate(double oleDate) {
    const auto expected = ExpectedDateLiteral(oleDate);
    try {
        const Text text = LiteralText(Value::Date(oleDate));
        if (!expected) {
            Fail("a date outside the years 100 to 9999 raises overflow", u"error 6", text);
        }
        if (*expected != text && !NearHalfSecond(oleDate)) {
            Fail("a date literal is 'YYYY-DD-MM HH:NN'", *expected, text);
        }
    } catch (const KestrelError& error) {
        if (error.Number() != OverflowError::kNumber || (expected && !NearHalfSecond(oleDate))) {
            Fail("only a date outside the years 100 to 9999 fails, with overflow",
                 expected.value_or(u"error 6"), u"error " + DecimalDigits(error.Number()));
        }
    }
}

// Any bit pattern, NaN and infinity included.
double AnyDouble(FuzzedDataProvider& input) {
    return std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>());
}

// A value of a kind the input picks, with the literal text it must have when that text can be
// written here directly; nullopt for the kinds checked by reading back instead.
struct FuzzValue {
    Value value;
    std::optional<Text> expectedLiteral;
    bool likeable = true;  // its LIKE pattern is known to LikeSource
};

std::optional<FuzzValue> NextValue(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 10)) {
        case 0:
            return FuzzValue{Value::Null(), u"NULL", false};
        case 1:
            return FuzzValue{Value::Empty(), u"''"};
        case 2: {
            const bool flag = input.ConsumeBool();
            return FuzzValue{Value::Boolean(flag), flag ? u"true" : u"false"};
        }
        case 3: {
            const Text text = ConsumeText(input, 64);
            return FuzzValue{Value::String(text), Quoted(text)};
        }
        case 4: {
            const auto number = input.ConsumeIntegral<std::uint8_t>();
            return FuzzValue{Value::Byte(number), DecimalDigits(number)};
        }
        case 5: {
            const auto number = input.ConsumeIntegral<std::int16_t>();
            return FuzzValue{Value::Integer(number), DecimalDigits(number)};
        }
        case 6: {
            const auto number = input.ConsumeIntegral<std::int32_t>();
            return FuzzValue{Value::Long(number), DecimalDigits(number)};
        }
        case 7: {
            // Either any bit pattern, or a short binary fraction such as 12.375.
            const double number = input.ConsumeBool()
                                      ? AnyDouble(input)
                                      : std::ldexp(input.ConsumeIntegral<std::int32_t>(),
                                                   -input.ConsumeIntegralInRange(0, 20));
            return FuzzValue{Value::Double(number), std::nullopt};
        }
        case 8: {
            const float number = std::bit_cast<float>(input.ConsumeIntegral<std::uint32_t>());
            return FuzzValue{Value::Single(number), std::nullopt};
        }
        case 9:
            return FuzzValue{Value::Currency(input.ConsumeIntegral<std::int64_t>()), std::nullopt};
        default: {
            DecimalNumber number;
            number.high = input.ConsumeIntegral<std::uint32_t>();
            number.low = input.ConsumeIntegral<std::uint64_t>();
            number.scale = input.ConsumeIntegralInRange<std::uint8_t>(0, 28);
            number.negative = input.ConsumeBool();
            return FuzzValue{Value::Decimal(number), std::nullopt};
        }
    }
}

void CheckReadBack(const Value& value, const Text& text) {
    switch (value.Kind()) {
        case ValueKind::Double:
            if (std::isfinite(value.FloatingValue())) {
                CheckFloatingText(text, value.FloatingValue(), false);
            }
            break;
        case ValueKind::Single:
            if (std::isfinite(value.FloatingValue())) {
                CheckFloatingText(text, value.FloatingValue(), true);
            }
            break;
        case ValueKind::Currency: {
            const std::int64_t scaled = value.IntegerValue();
            const auto magnitude = static_cast<unsigned __int128>(
                scaled < 0 ? -static_cast<__int128>(scaled) : static_cast<__int128>(scaled));
            CheckExactText(text, magnitude, 4, scaled < 0);
            break;
        }
        case ValueKind::Decimal: {
            const DecimalNumber& number = value.DecimalValue();
            const unsigned __int128 magnitude =
                (static_cast<unsigned __int128>(number.high) << 64) | number.low;
            CheckExactText(text, magnitude, number.scale, number.negative);
            break;
        }
        default:
            break;
    }
}

Text Translated(Text pattern) {
    for (char16_t& unit : pattern) {
        if (unit == u'*') {
            unit = u'%';
        }
    }
    return pattern;
}

// The text a LIKE pattern is made from: the string itself, the literal of a number, or the
// platform's "True" and "False".
Text LikeSource(const Value& value, const Text& literal) {
    switch (value.Kind()) {
        case ValueKind::String:
            return Text(value.StringValue());
        case ValueKind::Empty:
            return {};
        case ValueKind::Boolean:
            return value.BooleanValue() ? u"True" : u"False";
        case ValueKind::Double:
        case ValueKind::Single:
            // A pattern is text, which holds any number of digits.
            return PastNumeric(value.FloatingValue())
                       ? FixedDigits(value.FloatingValue(), value.Kind() == ValueKind::Single)
                       : literal;
        default:
            return literal;
    }
}

Text NonFiniteText(double number) {
    return std::isnan(number) ? u"NaN" : (number > 0 ? u"+Inf" : u"-Inf");
}

void CheckNumberOverflow(const Value& value) {
    try {
        const Text text = LiteralText(value);
        Fail("NaN and infinity raise overflow", u"error 6", text);
    } catch (const KestrelError& error) {
        if (error.Number() != OverflowError::kNumber) {
            Fail(
                "NaN and infinity raise overflow", u"error 6",
                NonFiniteText(value.FloatingValue()) + u": error " + DecimalDigits(error.Number()));
        }
    }
}

void CheckValues(FuzzedDataProvider& input) {
    const auto field = Sql()->Table(u"T")->Field(u"c");
    ValueArray inList;
    Text inText;
    while (input.remaining_bytes() > 0) {
        if (input.ConsumeIntegralInRange(0, 7) == 0) {
            CheckDate(input.ConsumeBool() ? AnyDouble(input)
                                          : input.ConsumeIntegralInRange(-700000, 3000000) +
                                                input.ConsumeProbability<double>());
            continue;
        }
        auto next = NextValue(input);
        if (!next) {
            continue;
        }
        const Value& value = next->value;
        if ((value.Kind() == ValueKind::Double || value.Kind() == ValueKind::Single) &&
            !std::isfinite(value.FloatingValue())) {
            CheckNumberOverflow(value);
            continue;
        }
        const Text literal = LiteralText(value);
        if (next->expectedLiteral) {
            ExpectText("a literal is the value's text and nothing more", *next->expectedLiteral,
                       literal);
        }
        CheckReadBack(value, literal);
        ExpectText("a comparison writes the literal on its right",
                   (value.IsNull() ? u"T.c IS " : u"T.c = ") + literal,
                   RenderedText(field->Eq(value)));
        if (next->likeable) {
            ExpectText("a LIKE pattern is the value's text, quoted, with * as %",
                       u"T.c LIKE " + Quoted(Translated(LikeSource(value, literal))),
                       RenderedText(field->Like(value)));
        }
        if (inList.Elements().size() < 8) {
            ValueVector items = inList.Elements();
            items.push_back(value);
            inList = ValueArray(std::move(items));
            inText += (inText.empty() ? u"" : u", ") + literal;
        }
    }
    const Text inExpected = inList.Elements().empty() ? u"1 = 0" : u"T.c IN (" + inText + u")";
    ExpectText("an IN list is its literals joined by commas", inExpected,
               RenderedText(field->In(inList)));
}

}  // namespace
}  // namespace kestrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    kestrel::fuzz::CheckValues(input);
    // The thread's SQL, and the memory the library keeps for the thread's next objects, go back
    // after every input: whatever is still allocated then is that input's leak.
    kestrel::EndSqlStaticInstance();
    return 0;
}
