/*
 * Lets the library use a client's collection as a list of its own values. Count, Item and Add each
 * build their VARIANT arguments, go through CallByName on the client's IDispatch, and convert the
 * answer back. Failures on the client's side come out as C++ exceptions.
 */
#include "ClientObjects.h"
#include "ComError.h"
#include "ComText.h"
#include "VariantConversion.h"
#include "kestrel/model/Errors.h"

namespace kestrel::automation {
namespace {

// The error a client's member raised through its EXCEPINFO, with the client's own number,
// description and source.
KestrelError RaisedError(ScopedExceptionInfo& exception) {
    exception.Complete();
    const EXCEPINFO& info = *exception;
    // A member fills in either scode or wCode. A wCode of 9 becomes 0x800A0009 and is reduced to 9
    // again below, while an scode of 0x80070005 has another facility and is kept whole.
    HRESULT code =
        info.scode != 0 ? info.scode : MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, info.wCode);
    return KestrelError(HRESULT_FACILITY(code) == FACILITY_CONTROL ? (code & 0xFFFF) : code,
                        FromBstr(info.bstrDescription), FromBstr(info.bstrSource));
}

// Calls a member of the client's collection by name, as any late-bound client would.
void CallByName(IDispatch* collection, const wchar_t* name, WORD flags, VARIANT* arguments,
                UINT count, ScopedVariant& result) {
    DISPID id = DISPID_UNKNOWN;
    auto* names = const_cast<LPOLESTR>(name);
    HRESULT hr = collection->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) {
        throw ErrorFromHresult(hr);
    }
    // There are no named arguments. IDispatch expects positional ones in reverse order, which
    // matters once a caller passes more than one.
    DISPPARAMS params{arguments, nullptr, count, 0};
    ScopedExceptionInfo exception;
    hr = collection->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result.Put(),
                            exception.Get(), nullptr);
    // Tested first because only this code comes with a filled EXCEPINFO.
    if (hr == DISP_E_EXCEPTION) {
        throw RaisedError(exception);
    }
    if (FAILED(hr)) {
        throw ErrorFromHresult(hr);
    }
}

}  // namespace

ClientCollection::ClientCollection(ComPtr<IUnknown> unknown, ComPtr<IDispatch> collection)
    : ClientAdapter(std::move(unknown)), collection_(std::move(collection)) {}

std::int32_t ClientCollection::Count() const {
    ScopedVariant count;
    // Both flags are passed because a collection may expose the member as a property or as a
    // method.
    CallByName(collection_.Get(), L"Count", DISPATCH_PROPERTYGET | DISPATCH_METHOD, nullptr, 0,
               count);
    // Converts in place, so a count returned as a short is accepted too.
    if (FAILED(VariantChangeType(count.Get(), count.Get(), 0, VT_I4))) {
        throw TypeMismatchError();
    }
    return V_I4(count.Get());
}

Value ClientCollection::Item(std::int32_t oneBased) const {
    ScopedVariant index;
    V_VT(index.Get()) = VT_I4;
    V_I4(index.Get()) = oneBased;
    ScopedVariant item;
    // The index goes out unchecked; the client's collection decides what is out of range.
    CallByName(collection_.Get(), L"Item", DISPATCH_PROPERTYGET | DISPATCH_METHOD, index.Get(), 1,
               item);
    return ValueFromVariant(*item);
}

void ClientCollection::Add(Value item) {
    ScopedVariant argument;
    VariantFromValue(item, argument.Put());
    ScopedVariant result;
    CallByName(collection_.Get(), L"Add", DISPATCH_METHOD, argument.Get(), 1, result);
}

}  // namespace kestrel::automation
