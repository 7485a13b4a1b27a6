#include "kestrel/model/Value.h"

#include <bit>
#include <cstdint>
#include <new>
#include <utility>

#include "kestrel/model/ValueArray.h"

namespace kestrel {

namespace {

const Ref<Object>& NoObject() {
    static const Ref<Object> none;
    return none;
}

}  // namespace

static_assert(sizeof(Value) <= 16, "a Value stays a small tagged union");
static_assert(ValueKind::Object > ValueKind::String && ValueKind::Array > ValueKind::Object,
              "the kinds that hold a reference are one range");

Value::Value(ValueArray array)
    : kind_(ValueKind::Array), array_(Counted<ValueArray>::Make(std::move(array))) {}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        Value copy(other);
        Clear();
        MoveFrom(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        Clear();
        MoveFrom(other);
    }
    return *this;
}

void Value::CopyCounted(const Value& other) {
    if (kind_ == ValueKind::Array) {
        new (&array_) Ref<const Counted<ValueArray>>(other.array_);
    } else {
        new (&decimal_) Ref<const Counted<DecimalNumber>>(other.decimal_);
    }
}

void Value::MoveCounted(Value& other) noexcept {
    if (kind_ == ValueKind::Array) {
        new (&array_) Ref<const Counted<ValueArray>>(std::move(other.array_));
    } else {
        new (&decimal_) Ref<const Counted<DecimalNumber>>(std::move(other.decimal_));
    }
}

void Value::Clear() noexcept {
    switch (kind_) {
        case ValueKind::String:
            if (length_ == kSharedText) {
                text_.~SharedText();
            }
            break;
        case ValueKind::Object:
            object_.~Ref();
            break;
        case ValueKind::Array:
            array_.~Ref();
            break;
        case ValueKind::Decimal:
            decimal_.~Ref();
            break;
        default:
            break;
    }
    kind_ = ValueKind::Empty;
    integer_ = 0;
}

bool Value::HoldsInteger() const {
    switch (kind_) {
        case ValueKind::Boolean:
        case ValueKind::Byte:
        case ValueKind::Integer:
        case ValueKind::Long:
        case ValueKind::Currency:
        case ValueKind::Error:
            return true;
        default:
            return false;
    }
}

bool Value::HoldsFloating() const {
    return kind_ == ValueKind::Single || kind_ == ValueKind::Double || kind_ == ValueKind::Date;
}

const DecimalNumber& Value::DecimalValue() const {
    static const DecimalNumber zero;
    return kind_ == ValueKind::Decimal ? decimal_->Get() : zero;
}

const ValueArray& Value::ArrayValue() const {
    return array_->Get();
}

const Ref<Object>& Value::ObjectValue() const {
    return kind_ == ValueKind::Object ? object_ : NoObject();
}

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
    new (&v.decimal_) Ref<const Counted<DecimalNumber>>(Counted<DecimalNumber>::Make(value));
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

bool SameContent(const Value& a, const Value& b) noexcept {
    if (a.Kind() != b.Kind()) {
        return false;
    }
    switch (a.Kind()) {
        case ValueKind::String:
            return a.StringValue() == b.StringValue();
        case ValueKind::Single:
        case ValueKind::Double:
        case ValueKind::Date:
            return std::bit_cast<std::uint64_t>(a.FloatingValue()) ==
                   std::bit_cast<std::uint64_t>(b.FloatingValue());
        case ValueKind::Decimal:
            return a.DecimalValue() == b.DecimalValue();
        default:
            return a.IntegerValue() == b.IntegerValue() && a.BooleanValue() == b.BooleanValue();
    }
}

}  // namespace kestrel
