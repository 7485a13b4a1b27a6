#include "VariantArguments.h"

#include <new>

#include "ComHandles.h"
#include "kestrel/model/Errors.h"

namespace kestrel::automation {
namespace {

constexpr VARTYPE kVariantReference = VT_BYREF | VT_VARIANT;

bool PointsSomewhere(const VARIANT& value) noexcept {
    return (V_VT(&value) & VT_BYREF) == 0 || V_BYREF(&value) != nullptr;
}

}  // namespace

bool WellFormedArgument(const VARIANT& argument) noexcept {
    if (!PointsSomewhere(argument)) {
        return false;
    }
    if (V_VT(&argument) != kVariantReference) {
        return true;
    }
    const VARIANT& target = *V_VARIANTREF(&argument);
    return V_VT(&target) != kVariantReference && PointsSomewhere(target);
}

const VARIANT& Direct(const VARIANT& argument) noexcept {
    return V_VT(&argument) == kVariantReference ? *V_VARIANTREF(&argument) : argument;
}

VARIANT Omitted() noexcept {
    VARIANT omitted;
    VariantInit(&omitted);
    V_VT(&omitted) = VT_ERROR;
    V_ERROR(&omitted) = DISP_E_PARAMNOTFOUND;
    return omitted;
}

bool IsOmitted(const VARIANT& argument) noexcept {
    return V_VT(&argument) == VT_ERROR && V_ERROR(&argument) == DISP_E_PARAMNOTFOUND;
}

VARIANT* CoerceArgument(const VARIANT& argument, VARTYPE type, VARIANT* converted) {
    // No array becomes a text, a flag or a number: refused before the copy, which would copy
    // every array inside it, as deep as they nest.
    if (WellFormedArgument(argument) && (V_VT(&Direct(argument)) & VT_ARRAY) != 0) {
        throw TypeMismatchError();
    }
    if (FAILED(VariantCopyInd(converted, const_cast<VARIANT*>(&argument)))) {
        throw TypeMismatchError();
    }
    if (V_VT(converted) == VT_NULL) {
        throw InvalidUseOfNullError();
    }
    HRESULT hr = VariantChangeType(converted, converted, 0, type);
    if (hr == DISP_E_OVERFLOW) {
        throw OverflowError();
    }
    if (FAILED(hr)) {
        throw TypeMismatchError();
    }
    return converted;
}

IUnknown* ObjectArgument(const VARIANT& argument) {
    const VARIANT& given = Direct(argument);
    switch (V_VT(&given)) {
        case VT_DISPATCH:
        case VT_UNKNOWN:
            return V_UNKNOWN(&given);
        case VT_DISPATCH | VT_BYREF:
        case VT_UNKNOWN | VT_BYREF:
            return *V_UNKNOWNREF(&given);
        default:
            throw TypeMismatchError();
    }
}

SAFEARRAY* PackArguments(const VARIANT* reversed, UINT count) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, count);
    if (array == nullptr) {
        throw std::bad_alloc();
    }
    for (UINT i = 0; i < count; ++i) {
        LONG position = static_cast<LONG>(i);
        const VARIANT& argument = reversed[count - 1 - i];
        ScopedVariant element;
        HRESULT hr = S_OK;
        if (WellFormedArgument(argument) && (V_VT(&Direct(argument)) & VT_ARRAY) != 0) {
            // An array is passed on by reference, for the member to read where it is: a copy
            // would copy every array inside it, as deep as they nest, before anything could
            // refuse them. The caller's arguments outlive the call.
            V_VT(element.Get()) = VT_BYREF | VT_VARIANT;
            V_VARIANTREF(element.Get()) = const_cast<VARIANT*>(&Direct(argument));
        } else {
            hr = VariantCopyInd(element.Get(), const_cast<VARIANT*>(&argument));
        }
        if (SUCCEEDED(hr)) {
            hr = SafeArrayPutElement(array, &position, element.Get());
        }
        if (FAILED(hr)) {
            SafeArrayDestroy(array);
            if (hr == E_OUTOFMEMORY) {
                throw std::bad_alloc();
            }
            throw TypeMismatchError();
        }
    }
    return array;
}

}  // namespace kestrel::automation
