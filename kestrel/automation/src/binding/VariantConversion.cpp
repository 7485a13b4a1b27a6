#include "VariantConversion.h"

#include <cstring>
#include <vector>

#include "ComError.h"
#include "ComHandles.h"
#include "ComText.h"
#include "IdentityMap.h"
#include "VariantArguments.h"
#include "kestrel/model/Errors.h"

namespace kestrel::automation {
namespace {

// How deep a client's arrays may nest in one value. Each level costs the conversion a frame of
// machine stack; a script can build arrays thousands deep, or one that holds itself through a
// reference, and the library has no use for an array inside an array inside an array.
constexpr int kDeepestNesting = 100;

[[noreturn]] void RaiseNestedTooDeep() {
    throw KestrelError(28, u"Out of stack space");
}

// The size of an element of each type the array element types allow, for an array that does
// not say its element type.
std::size_t ElementSize(VARTYPE type) {
    switch (type) {
        case VT_UI1:
        case VT_I1:
            return 1;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
            return 2;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_R4:
        case VT_ERROR:
            return 4;
        case VT_R8:
        case VT_CY:
        case VT_DATE:
        case VT_I8:
        case VT_UI8:
            return 8;
        case VT_DECIMAL:
            return sizeof(DECIMAL);
        default:
            return 0;  // texts, objects and Variants: the array must say so
    }
}

// Whether `array` holds elements of `type`, as the client's Variant says: read otherwise, a
// text or a number would be taken for a Variant or an object.
bool HoldsElementsOf(SAFEARRAY* array, VARTYPE type) {
    VARTYPE declared = VT_EMPTY;
    if (SUCCEEDED(SafeArrayGetVartype(array, &declared))) {
        return declared == type;
    }
    const std::size_t size = ElementSize(type);
    return size != 0 && SafeArrayGetElemsize(array) == size;
}

Value ValueAtDepth(const VARIANT& variant, int depth);

struct ElementType {
    VARTYPE type;
    const char16_t* name;
};

// The array element types a client can declare, by the type names that TypeName prints.
constexpr ElementType kElementTypes[] = {
    {VT_VARIANT, u"Variant"}, {VT_BSTR, u"String"},     {VT_I2, u"Integer"},
    {VT_I4, u"Long"},         {VT_UI1, u"Byte"},        {VT_R4, u"Single"},
    {VT_R8, u"Double"},       {VT_CY, u"Currency"},     {VT_DATE, u"Date"},
    {VT_BOOL, u"Boolean"},    {VT_DISPATCH, u"Object"}, {VT_UNKNOWN, u"Unknown"},
    {VT_DECIMAL, u"Decimal"}, {VT_ERROR, u"Error"},
};

Text ElementTypeName(VARTYPE type) {
    for (const auto& known : kElementTypes) {
        if (known.type == type) {
            return known.name;
        }
    }
    return u"Variant";
}

VARTYPE ElementVarType(std::u16string_view name) {
    for (const auto& known : kElementTypes) {
        if (name == known.name) {
            return known.type;
        }
    }
    return VT_VARIANT;
}

// Holds an array's data open while its elements are read or written.
class ArrayData {
  public:
    explicit ArrayData(SAFEARRAY* array) : array_(array) {
        if (FAILED(SafeArrayAccessData(array_, &data_))) {
            throw TypeMismatchError();
        }
    }
    ~ArrayData() { SafeArrayUnaccessData(array_); }
    ArrayData(const ArrayData&) = delete;
    ArrayData& operator=(const ArrayData&) = delete;
    void* Element(std::size_t index) const {
        return static_cast<unsigned char*>(data_) + index * SafeArrayGetElemsize(array_);
    }

  private:
    SAFEARRAY* array_;
    void* data_ = nullptr;
};

ValueArray ArrayFromSafeArray(SAFEARRAY* array, VARTYPE elementType, int depth) {
    if (array == nullptr) {
        return ValueArray(Text(ElementTypeName(elementType)), {ArrayBound{}}, {});
    }
    if (depth >= kDeepestNesting) {
        RaiseNestedTooDeep();
    }
    if (!HoldsElementsOf(array, elementType)) {
        throw TypeMismatchError();
    }
    UINT dimensions = SafeArrayGetDim(array);
    std::vector<ArrayBound> bounds;
    std::size_t total = dimensions == 0 ? 0 : 1;
    for (UINT d = 1; d <= dimensions; ++d) {
        LONG lower = 0;
        LONG upper = -1;
        SafeArrayGetLBound(array, d, &lower);
        SafeArrayGetUBound(array, d, &upper);
        auto count = static_cast<std::uint32_t>(static_cast<std::int64_t>(upper) - lower + 1);
        bounds.push_back(ArrayBound{lower, count});
        total *= count;
    }
    if (bounds.empty()) {
        bounds.push_back(ArrayBound{});
    }
    std::vector<Value> elements;
    elements.reserve(total);
    if (total > 0) {
        ArrayData data(array);
        for (std::size_t i = 0; i < total; ++i) {
            // Storage order already runs with the first index fastest.
            VARIANT view;
            VariantInit(&view);
            if (elementType == VT_VARIANT) {
                elements.push_back(
                    ValueAtDepth(*static_cast<VARIANT*>(data.Element(i)), depth + 1));
                continue;
            }
            view.vt = static_cast<VARTYPE>(elementType | VT_BYREF);
            view.byref = data.Element(i);
            elements.push_back(ValueAtDepth(view, depth + 1));
        }
    }
    return ValueArray(ElementTypeName(elementType), std::move(bounds), std::move(elements));
}

Value NumberFromOtherInteger(const VARIANT& variant) {
    ScopedVariant converted;
    if (SUCCEEDED(VariantChangeType(converted.Get(), const_cast<VARIANT*>(&variant), 0, VT_I4))) {
        return Value::Long(V_I4(converted.Get()));
    }
    if (SUCCEEDED(VariantChangeType(converted.Get(), const_cast<VARIANT*>(&variant), 0, VT_R8))) {
        return Value::Double(V_R8(converted.Get()));
    }
    throw OverflowError();
}

SAFEARRAY* SafeArrayFromArray(const ValueArray& array) {
    VARTYPE elementType = ElementVarType(array.ElementTypeName());
    std::vector<SAFEARRAYBOUND> bounds;
    for (const auto& bound : array.Bounds()) {
        bounds.push_back(SAFEARRAYBOUND{bound.count, bound.lowerBound});
    }
    SAFEARRAY* result =
        SafeArrayCreate(elementType, static_cast<UINT>(bounds.size()), bounds.data());
    if (result == nullptr) {
        throw std::bad_alloc();
    }
    try {
        ArrayData data(result);
        const auto& elements = array.Elements();
        for (std::size_t i = 0; i < elements.size(); ++i) {
            ScopedVariant element;
            VariantFromValue(elements[i], element.Get());
            if (elementType == VT_VARIANT) {
                VariantCopy(static_cast<VARIANT*>(data.Element(i)), element.Get());
                continue;
            }
            if (FAILED(VariantChangeType(element.Get(), element.Get(), 0, elementType))) {
                throw TypeMismatchError();
            }
            if (elementType == VT_BSTR) {
                *static_cast<BSTR*>(data.Element(i)) = V_BSTR(element.Get());
                V_VT(element.Get()) = VT_EMPTY;
            } else if (elementType == VT_DISPATCH || elementType == VT_UNKNOWN) {
                *static_cast<IUnknown**>(data.Element(i)) = V_UNKNOWN(element.Get());
                V_VT(element.Get()) = VT_EMPTY;
            } else {
                std::memcpy(data.Element(i), &V_UI1(element.Get()), SafeArrayGetElemsize(result));
            }
        }
    } catch (...) {
        SafeArrayDestroy(result);
        throw;
    }
    return result;
}

// `depth` counts the arrays the value is inside: the conversion nests once for each, so the
// stack it takes is bounded however deep the client's arrays go or however they refer to
// themselves.
Value ValueAtDepth(const VARIANT& variant, int depth) {
    if ((V_VT(&variant) & VT_BYREF) != 0) {
        if (!WellFormedArgument(variant)) {
            throw InvalidArgumentError();
        }
        if (V_VT(&variant) == (VT_BYREF | VT_VARIANT)) {
            return ValueAtDepth(*V_VARIANTREF(&variant), depth);
        }
        if ((V_VT(&variant) & VT_ARRAY) != 0) {
            // Read where it is: a copy would copy every array inside it, nested as deep.
            return Value(ArrayFromSafeArray(
                *V_ARRAYREF(&variant), static_cast<VARTYPE>(V_VT(&variant) & VT_TYPEMASK), depth));
        }
        ScopedVariant direct;
        if (FAILED(VariantCopyInd(direct.Get(), const_cast<VARIANT*>(&variant)))) {
            throw TypeMismatchError();
        }
        return ValueAtDepth(*direct.Get(), depth);
    }
    if ((V_VT(&variant) & VT_ARRAY) != 0) {
        return Value(ArrayFromSafeArray(V_ARRAY(&variant),
                                        static_cast<VARTYPE>(V_VT(&variant) & VT_TYPEMASK), depth));
    }
    switch (V_VT(&variant)) {
        case VT_EMPTY:
            return Value::Empty();
        case VT_NULL:
            return Value::Null();
        case VT_BOOL:
            return Value::Boolean(V_BOOL(&variant) != VARIANT_FALSE);
        case VT_UI1:
            return Value::Byte(V_UI1(&variant));
        case VT_I2:
            return Value::Integer(V_I2(&variant));
        case VT_I4:
            return Value::Long(V_I4(&variant));
        case VT_R4:
            return Value::Single(V_R4(&variant));
        case VT_R8:
            return Value::Double(V_R8(&variant));
        case VT_CY:
            return Value::Currency(V_CY(&variant).int64);
        case VT_DECIMAL: {
            const DECIMAL& number = V_DECIMAL(&variant);
            return Value::Decimal(DecimalNumber{number.Hi32, number.Lo64, number.scale,
                                                (number.sign & DECIMAL_NEG) != 0});
        }
        case VT_DATE:
            return Value::Date(V_DATE(&variant));
        case VT_BSTR:
            return Value::String(BstrView(V_BSTR(&variant)));
        case VT_ERROR:
            return Value::Error(V_ERROR(&variant));
        case VT_DISPATCH:
        case VT_UNKNOWN:
            return Value::FromObject(CoreObjectOf(V_UNKNOWN(&variant)));
        case VT_I1:
        case VT_UI2:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_I8:
        case VT_UI8:
            return NumberFromOtherInteger(variant);
        default:
            throw TypeMismatchError();
    }
}

}  // namespace

Value ValueFromVariant(const VARIANT& variant) {
    return ValueAtDepth(variant, 0);
}

ValueArray ArgumentsFromSafeArray(SAFEARRAY* arguments) {
    if (arguments != nullptr) {
        if (!HoldsElementsOf(arguments, VT_VARIANT)) {
            throw TypeMismatchError();
        }
        if (SafeArrayGetDim(arguments) != 1) {
            throw InvalidCallError(u"A list of arguments is a one-dimensional array of Variant");
        }
    }
    return ArrayFromSafeArray(arguments, VT_VARIANT, 0);
}

void VariantFromValue(const Value& value, VARIANT* variant) {
    VariantInit(variant);
    switch (value.Kind()) {
        case ValueKind::Empty:
            return;
        case ValueKind::Null:
            V_VT(variant) = VT_NULL;
            return;
        case ValueKind::Boolean:
            V_VT(variant) = VT_BOOL;
            V_BOOL(variant) = value.BooleanValue() ? VARIANT_TRUE : VARIANT_FALSE;
            return;
        case ValueKind::Byte:
            V_VT(variant) = VT_UI1;
            V_UI1(variant) = static_cast<BYTE>(value.IntegerValue());
            return;
        case ValueKind::Integer:
            V_VT(variant) = VT_I2;
            V_I2(variant) = static_cast<SHORT>(value.IntegerValue());
            return;
        case ValueKind::Long:
            V_VT(variant) = VT_I4;
            V_I4(variant) = static_cast<LONG>(value.IntegerValue());
            return;
        case ValueKind::Single:
            V_VT(variant) = VT_R4;
            V_R4(variant) = static_cast<float>(value.FloatingValue());
            return;
        case ValueKind::Double:
            V_VT(variant) = VT_R8;
            V_R8(variant) = value.FloatingValue();
            return;
        case ValueKind::Currency:
            V_VT(variant) = VT_CY;
            V_CY(variant).int64 = value.IntegerValue();
            return;
        case ValueKind::Decimal: {
            const DecimalNumber& number = value.DecimalValue();
            DECIMAL& target = V_DECIMAL(variant);
            target.Hi32 = number.high;
            target.Lo64 = number.low;
            target.scale = number.scale;
            target.sign = number.negative ? DECIMAL_NEG : 0;
            V_VT(variant) = VT_DECIMAL;
            return;
        }
        case ValueKind::Date:
            V_VT(variant) = VT_DATE;
            V_DATE(variant) = value.FloatingValue();
            return;
        case ValueKind::String:
            V_BSTR(variant) = ToBstr(value.StringValue());
            V_VT(variant) = VT_BSTR;
            return;
        case ValueKind::Error:
            V_VT(variant) = VT_ERROR;
            V_ERROR(variant) = value.ErrorCode();
            return;
        case ValueKind::Object: {
            ComPtr<IUnknown> identity(ComIdentityOf(value.ObjectPointer()));
            ComPtr<IDispatch> dispatch = identity.As<IDispatch>(IID_IDispatch);
            if (dispatch || !identity) {
                V_VT(variant) = VT_DISPATCH;
                V_DISPATCH(variant) = dispatch.Detach();
            } else {
                V_VT(variant) = VT_UNKNOWN;
                V_UNKNOWN(variant) = identity.Detach();
            }
            return;
        }
        case ValueKind::Array: {
            SAFEARRAY* array = SafeArrayFromArray(value.ArrayValue());
            V_VT(variant) = static_cast<VARTYPE>(
                VT_ARRAY | ElementVarType(value.ArrayValue().ElementTypeName()));
            V_ARRAY(variant) = array;
            return;
        }
    }
}

}  // namespace kestrel::automation
