// SqlField of the COM object: aliasing and the comparisons.
#include "ComError.h"
#include "ComObject.h"
#include "ComText.h"
#include "ComHandles.h"
#include "VariantArguments.h"
#include "VariantConversion.h"

#include <optional>
#include <string>
#include <vector>
#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlField.h"

namespace kestrel::automation {
namespace {

// A JScript array reaches us as a script object, not as an array: an object that is not ours and
// answers "length" and its indexes by name is read into an array of Variant, so that
// In(pickList) expands it as it expands a VBScript array (the extension, issue 24). Anything else
// is no script array.
std::optional<ValueArray> ScriptArray(const VARIANT& item) {
    if (V_VT(&item) != VT_DISPATCH || V_DISPATCH(&item) == nullptr) {
        return std::nullopt;
    }
    IDispatch* object = V_DISPATCH(&item);
    ComPtr<IUnknown> identity;
    if (FAILED(object->QueryInterface(IID_IUnknown, identity.PutVoid())) ||
        ComObject::FromIdentity(identity.Get()) != nullptr) {
        return std::nullopt;
    }
    auto property = [object](const std::wstring& name, VARIANT* value) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(name.c_str())};
        DISPID id = DISPID_UNKNOWN;
        if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) {
            return false;
        }
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        return SUCCEEDED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET,
                                        &none, value, nullptr, nullptr));
    };
    ScopedVariant length;
    if (!property(L"length", length.Get())) {
        return std::nullopt;
    }
    ScopedVariant count;
    if (FAILED(VariantChangeType(count.Get(), length.Get(), 0, VT_I4)) || V_I4(count.Get()) < 0) {
        return std::nullopt;
    }
    std::vector<Value> elements;
    for (LONG index = 0; index < V_I4(count.Get()); ++index) {
        ScopedVariant element;
        if (property(std::to_wstring(index), element.Get())) {
            elements.push_back(ValueFromVariant(*element.Get()));
        } else {
            elements.emplace_back();  // a hole in the array
        }
    }
    return ValueArray(std::move(elements));
}

// The caller's list with each script array among its items read as an array.
ValueArray WithScriptArrays(SAFEARRAY* list, ValueArray arguments) {
    if (list == nullptr || SafeArrayGetDim(list) != 1 || SafeArrayGetElemsize(list) != sizeof(VARIANT)) {
        return arguments;
    }
    LONG lower = 0;
    SafeArrayGetLBound(list, 1, &lower);
    std::vector<Value> elements;
    bool changed = false;
    for (std::size_t index = 0; index < arguments.Elements().size(); ++index) {
        ScopedVariant item;
        LONG position = lower + static_cast<LONG>(index);
        std::optional<ValueArray> array;
        if (SUCCEEDED(SafeArrayGetElement(list, &position, item.Get()))) {
            array = ScriptArray(Direct(*item.Get()));
        }
        if (array && !changed) {
            elements = arguments.Elements();
            changed = true;
        }
        if (array) {
            elements[index] = Value(std::move(*array));
        }
    }
    return changed ? ValueArray(std::move(elements)) : std::move(arguments);
}

}  // namespace

HRESULT ComObject::Compare(Comparison comparison, const VARIANT& other,
                           com::SqlCondition** result) {
    return GuardedResult(result, [&] {
        auto field = CoreAs<kestrel::SqlField>();
        SetResult(((*field).*comparison)(ValueFromVariant(other)), com::IID_SqlCondition, result);
    });
}

HRESULT ComObject::CompareList(ListComparison comparison, SAFEARRAY** list,
                               com::SqlCondition** result) {
    return GuardedResult(result, [&] {
        auto field = CoreAs<kestrel::SqlField>();
        SAFEARRAY* items = list == nullptr ? nullptr : *list;
        ValueArray arguments = WithScriptArrays(items, ArgumentsFromSafeArray(items));
        SetResult(((*field).*comparison)(std::move(arguments)), com::IID_SqlCondition, result);
    });
}

HRESULT ComObject::As(BSTR alias, com::SqlField** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreAs<kestrel::SqlField>()->As(BstrView(alias)), com::IID_SqlField, result);
    });
}

HRESULT ComObject::Eq(VARIANT other, com::SqlCondition** result) {
    return Compare(&kestrel::SqlField::Eq, other, result);
}

HRESULT ComObject::NotEq(VARIANT other, com::SqlCondition** result) {
    return Compare(&kestrel::SqlField::NotEq, other, result);
}

HRESULT ComObject::Lt(VARIANT other, com::SqlCondition** result) {
    return Compare(&kestrel::SqlField::Lt, other, result);
}

HRESULT ComObject::Gt(VARIANT other, com::SqlCondition** result) {
    return Compare(&kestrel::SqlField::Gt, other, result);
}

HRESULT ComObject::Lte(VARIANT other, com::SqlCondition** result) {
    return Compare(&kestrel::SqlField::Lte, other, result);
}

HRESULT ComObject::Gte(VARIANT other, com::SqlCondition** result) {
    return Compare(&kestrel::SqlField::Gte, other, result);
}

HRESULT ComObject::Like(VARIANT other, com::SqlCondition** result) {
    return Compare(&kestrel::SqlField::Like, other, result);
}

HRESULT ComObject::NotLike(VARIANT other, com::SqlCondition** result) {
    return Compare(&kestrel::SqlField::NotLike, other, result);
}

HRESULT ComObject::In(SAFEARRAY** list, com::SqlCondition** result) {
    return CompareList(&kestrel::SqlField::In, list, result);
}

HRESULT ComObject::NotIn(SAFEARRAY** list, com::SqlCondition** result) {
    return CompareList(&kestrel::SqlField::NotIn, list, result);
}

}  // namespace kestrel::automation
