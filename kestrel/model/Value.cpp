#include "kestrel/model/Value.h"

#include "kestrel/model/ValueArray.h"

namespace kestrel {

Value::Value(ValueArray array)
    : kind_(ValueKind::Array), array_(std::make_shared<const ValueArray>(std::move(array))) {}

Value Value::Null() {
    return Value(ValueKind::Null);
}

Value Value::Byte(std::uint8_t value) {
    Value v(ValueKind::Byte);
    v.integer_ = value;
    return v;
}

Value Value::Currency(std::int64_t scaledBy10000) {
    Value v(ValueKind::Currency);
    v.integer_ = scaledBy10000;
    return v;
}

Value Value::Decimal(DecimalNumber value) {
    Value v(ValueKind::Decimal);
    v.decimal_ = value;
    return v;
}

Value Value::Date(double oleAutomationDate) {
    Value v(ValueKind::Date);
    v.floating_ = oleAutomationDate;
    return v;
}

Value Value::Error(std::int32_t scode) {
    Value v(ValueKind::Error);
    v.integer_ = scode;
    return v;
}

Value Value::FromArray(std::shared_ptr<const ValueArray> array) {
    if (!array) {
        return Value(ValueArray());
    }
    Value v(ValueKind::Array);
    v.array_ = std::move(array);
    return v;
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
