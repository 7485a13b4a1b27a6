#include "ScriptArray.h"

#include <optional>
#include <string>
#include <vector>

#include "ComHandles.h"
#include "ComObject.h"
#include "VariantArguments.h"
#include "VariantConversion.h"
#include "kestrel/model/SqlField.h"

namespace kestrel::automation {
namespace {

// An object that is not ours and answers "length" and its indexes by name, read into an array of
// Variant; anything else is no script array.
std::optional<ValueArray> ScriptArray(const VARIANT& item, std::u16string_view operation) {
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
    // Each index is a call into the script, holes included (a sparse array says it is as long as
    // its last index): a length past what InArray takes is refused before any is read.
    if (static_cast<std::size_t>(V_I4(count.Get())) > SqlField::kMostArrayValues) {
        throw SqlField::TooManyArrayValues(operation);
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

}  // namespace

Value ArrayArgument(const VARIANT& argument, std::u16string_view operation) {
    if (std::optional<ValueArray> array = ScriptArray(Direct(argument), operation)) {
        return Value(std::move(*array));
    }
    return ValueFromVariant(argument);
}

}  // namespace kestrel::automation
