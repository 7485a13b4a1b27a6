#include "ClientObjects.h"
#include "ComError.h"
#include "ComText.h"
#include "VariantConversion.h"
#include "kestrel/model/Errors.h"

namespace kestrel::automation {
namespace {

// Calls a member of the client's collection by name, as any late-bound client would.
VARIANT CallByName(IDispatch* collection, const wchar_t* name, WORD flags, VARIANT* arguments,
                   UINT count) {
    DISPID id = DISPID_UNKNOWN;
    auto* names = const_cast<LPOLESTR>(name);
    HRESULT hr = collection->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) {
        throw ErrorFromHresult(hr);
    }
    DISPPARAMS params{arguments, nullptr, count, 0};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    hr = collection->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, &exception,
                            nullptr);
    if (hr == DISP_E_EXCEPTION) {
        if (exception.pfnDeferredFillIn != nullptr) {
            exception.pfnDeferredFillIn(&exception);
        }
        HRESULT code = exception.scode != 0
                           ? exception.scode
                           : MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, exception.wCode);
        KestrelError error(HRESULT_FACILITY(code) == FACILITY_CONTROL ? (code & 0xFFFF) : code,
                           FromBstr(exception.bstrDescription), FromBstr(exception.bstrSource));
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrHelpFile);
        throw error;
    }
    if (FAILED(hr)) {
        throw ErrorFromHresult(hr);
    }
    return result;
}

}  // namespace

ClientCollection::ClientCollection(IUnknown* unknown, ComPtr<IDispatch> collection)
    : ForeignObject(unknown), collection_(std::move(collection)) {}

std::int32_t ClientCollection::Count() const {
    VARIANT count =
        CallByName(collection_.Get(), L"Count", DISPATCH_PROPERTYGET | DISPATCH_METHOD, nullptr, 0);
    HRESULT hr = VariantChangeType(&count, &count, 0, VT_I4);
    if (FAILED(hr)) {
        VariantClear(&count);
        throw TypeMismatchError();
    }
    return V_I4(&count);
}

Value ClientCollection::Item(std::int32_t oneBased) const {
    VARIANT index;
    VariantInit(&index);
    V_VT(&index) = VT_I4;
    V_I4(&index) = oneBased;
    VARIANT item =
        CallByName(collection_.Get(), L"Item", DISPATCH_PROPERTYGET | DISPATCH_METHOD, &index, 1);
    try {
        Value value = ValueFromVariant(item);
        VariantClear(&item);
        return value;
    } catch (...) {
        VariantClear(&item);
        throw;
    }
}

void ClientCollection::Add(Value item) {
    VARIANT argument;
    VariantFromValue(item, &argument);
    try {
        VARIANT result = CallByName(collection_.Get(), L"Add", DISPATCH_METHOD, &argument, 1);
        VariantClear(&result);
    } catch (...) {
        VariantClear(&argument);
        throw;
    }
    VariantClear(&argument);
}

}  // namespace kestrel::automation
