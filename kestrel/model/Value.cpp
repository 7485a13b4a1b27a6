#include "kestrel/model/Value.h"

#include "kestrel/model/ValueArray.h"

namespace kestrel {

Value::Value(ValueArray array)
    : kind_(ValueKind::Array),
      data_(std::shared_ptr<const ValueArray>(std::make_shared<ValueArray>(std::move(array)))) {}

Value Value::Null() {
    return Value(ValueKind::Null, std::monostate{});
}

Value Value::Byte(std::uint8_t value) {
    return Value(ValueKind::Byte, std::int64_t{value});
}

Value Value::Currency(std::int64_t scaledBy10000) {
    return Value(ValueKind::Currency, scaledBy10000);
}

Value Value::Decimal(DecimalNumber value) {
    return Value(ValueKind::Decimal, value);
}

Value Value::Date(double oleAutomationDate) {
    return Value(ValueKind::Date, oleAutomationDate);
}

Value Value::Error(std::int32_t scode) {
    return Value(ValueKind::Error, std::int64_t{scode});
}

Value Value::FromArray(std::shared_ptr<const ValueArray> array) {
    if (!array) {
        return Value(ValueArray());
    }
    return Value(ValueKind::Array, std::move(array));
}

bool Value::IsNumber() const {
    switch (kind_) {
        case ValueKind::Byte:
        case ValueKind::Integer:
        case ValueKind::Long:
        case ValueKind::Single:
        case ValueKind::Double:
        case ValueKind::Currency:
        case ValueKind::Decimal:
            return true;
        default:
            return false;
    }
}

}  // namespace kestrel
