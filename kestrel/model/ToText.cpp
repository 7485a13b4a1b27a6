/*
 * Converts a value to text by switching on its kind: the getter for that kind feeds a matching
 * formatter, and dates are put together here from their split parts. Empty gives the empty text,
 * while the kinds without a text form end in an exception, so a caller gets no placeholder for
 * them.
 */
#include "kestrel/model/ToText.h"

#include "kestrel/model/Errors.h"
#include "kestrel/model/NumberText.h"
#include "kestrel/model/OleDate.h"

#include "kestrel/model/Joined.h"

namespace kestrel {

namespace {

// Keeps just the last two digits, padded with a zero: 7 gives "07".
Text TwoDigits(unsigned number) {
    return Text{static_cast<char16_t>(u'0' + number / 10 % 10),
                static_cast<char16_t>(u'0' + number % 10)};
}

// Splits at the hundreds, so 1899 becomes "18" and "99", and 305 becomes "0305".
Text FourDigits(int number) {
    return TwoDigits(number / 100) + TwoDigits(number % 100);
}

// A fixed, locale-free form: "YYYY-MM-DD HH:NN:SS", without the time at midnight and without the
// date on the platform's zero day, as the platform's own conversion leaves them out.
Text DateText(double oleDate) {
    const DateParts parts = SplitOleDate(oleDate);
    const DateParts zeroDay;
    const bool onZeroDay =
        parts.year == zeroDay.year && parts.month == zeroDay.month && parts.day == zeroDay.day;
    const bool atMidnight = parts.hour == 0 && parts.minute == 0 && parts.second == 0;
    const Text date =
        Joined({FourDigits(parts.year), u"-", TwoDigits(parts.month), u"-", TwoDigits(parts.day)});
    const Text time = Joined(
        {TwoDigits(parts.hour), u":", TwoDigits(parts.minute), u":", TwoDigits(parts.second)});
    // A part is dropped only when the other one remains to be shown; midnight on the zero day
    // keeps both, so the text is never empty.
    if (onZeroDay && !atMidnight) {
        return time;
    }
    if (atMidnight && !onZeroDay) {
        return date;
    }
    return Joined({date, u" ", time});
}

}  // namespace

Text ToText(const Value& value) {
    switch (value.Kind()) {
        case ValueKind::Empty:
            return {};
        case ValueKind::Null:
            throw InvalidUseOfNullError();
        case ValueKind::Boolean:
            return value.BooleanValue() ? u"True" : u"False";
        case ValueKind::Byte:
        case ValueKind::Integer:
        case ValueKind::Long:
            return WholeNumberText(value.IntegerValue());
        case ValueKind::Single:
            // The value keeps a Single as a double; casting back restores the float it was made
            // from, without the extra digits of the wider type.
            return SingleText(static_cast<float>(value.FloatingValue()));
        case ValueKind::Double:
            return DoubleText(value.FloatingValue());
        case ValueKind::Currency:
            // The integer is a count of ten-thousandths: 12.5 arrives as 125000.
            return CurrencyText(value.IntegerValue());
        case ValueKind::Decimal:
            return DecimalText(value.DecimalValue());
        case ValueKind::Date:
            return DateText(value.FloatingValue());
        case ValueKind::String:
            return Text(value.StringValue());
        case ValueKind::Error:
            return Joined({u"Error ", WholeNumberText(value.ErrorCode())});
        case ValueKind::Object:
        case ValueKind::Array:
            throw TypeMismatchError();
    }
    throw TypeMismatchError();
}

}  // namespace kestrel
