// The SQL object's expressions: CASE, CAST and CONVERT.
#include <cmath>

#include "kestrel/entry/SQLStatic.h"
#include "kestrel/expressions/ExpressionOperand.h"
#include "kestrel/expressions/SqlCaseExpression.h"
#include "kestrel/expressions/SqlConversion.h"
#include "kestrel/expressions/SqlTypeName.h"
#include "kestrel/model/Errors.h"

namespace kestrel {
namespace {

// Whether `style` is among those SQL Server documents for CONVERT: dates and times (0 to 14,
// 20 to 25, 100 to 114, 120, 121, 126, 127, 130, 131), float and real (0 to 3, 126, 128, 129),
// money (0 to 2, 126), xml (0 to 3), binary (0 to 2). It refuses any other (Msg 281), whatever
// it converts.
bool DocumentedStyle(std::int64_t style) {
    return (style >= 0 && style <= 14) || (style >= 20 && style <= 25) ||
           (style >= 100 && style <= 114) || style == 120 || style == 121 ||
           (style >= 126 && style <= 131);
}

// The style of a CONVERT: a whole number of any number type; none when Empty or omitted.
std::int32_t Style(const Value& style) {
    if (style.IsEmpty() || style.Kind() == ValueKind::Error) {
        return SqlConversion::kNoStyle;
    }
    if (style.IsNull()) {
        throw InvalidUseOfNullError();  // CONVERT with a NULL style is NULL, whatever it converts
    }
    double number = -1;
    switch (style.Kind()) {
        case ValueKind::Byte:
        case ValueKind::Integer:
        case ValueKind::Long:
            number = static_cast<double>(style.IntegerValue());
            break;
        case ValueKind::Currency:  // ten-thousandths of a unit
            number = style.IntegerValue() % 10000 == 0
                         ? static_cast<double>(style.IntegerValue() / 10000)
                         : -1;
            break;
        case ValueKind::Decimal: {
            const DecimalNumber& decimal = style.DecimalValue();
            std::uint64_t magnitude = decimal.low;
            std::uint8_t digit = 0;
            while (digit < decimal.scale && magnitude % 10 == 0) {
                magnitude /= 10;  // a whole number may have zeros past the point
                ++digit;
            }
            const bool whole = decimal.high == 0 && !decimal.negative && digit == decimal.scale &&
                               magnitude < 1000;
            number = whole ? static_cast<double>(magnitude) : -1;
            break;
        }
        case ValueKind::Single:
        case ValueKind::Double:
            number = std::isfinite(style.FloatingValue()) &&
                             std::floor(style.FloatingValue()) == style.FloatingValue() &&
                             style.FloatingValue() < 1000
                         ? style.FloatingValue()
                         : -1;
            break;
        default:
            throw TypeMismatchError();  // a text, a Boolean, a date, an object: no style
    }
    if (number < 0 || !DocumentedStyle(static_cast<std::int64_t>(number))) {
        throw InvalidCallError(
            u"Convert takes a style SQL Server documents: 0 to 14, 20 to 25, 100 to 114, 120, "
            u"121, 126 to 131 (126 for ISO 8601)");
    }
    return static_cast<std::int32_t>(number);
}

}  // namespace

Ref<SqlCase> SQLStatic::Case() {
    return MakeRef<SqlCaseExpression>(Value(), false);
}

Ref<SqlCase> SQLStatic::Case(Value input) {
    return MakeRef<SqlCaseExpression>(
        ExpressionOperand(std::move(input), u"Case", NullOperand::Refused), true);
}

Ref<SqlField> SQLStatic::Cast(Value expression, std::u16string_view type) {
    CompactText typeName = SqlTypeName(type, u"Cast");
    return MakeRef<SqlConversion>(
        SqlConversion::Form::Cast, std::move(typeName),
        ExpressionOperand(std::move(expression), u"Cast", NullOperand::Allowed),
        SqlConversion::kNoStyle);
}

Ref<SqlField> SQLStatic::Convert(std::u16string_view type, Value expression, const Value& style) {
    CompactText typeName = SqlTypeName(type, u"Convert");
    Value operand = ExpressionOperand(std::move(expression), u"Convert", NullOperand::Allowed);
    return MakeRef<SqlConversion>(SqlConversion::Form::Convert, std::move(typeName),
                                  std::move(operand), Style(style));
}

}  // namespace kestrel
