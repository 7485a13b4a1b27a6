/*
 * Carries errors across the COM boundary in both directions. Outgoing, HresultOf encodes the
 * number, while ReportError puts the texts in the thread's error info and FillExceptionInfo puts
 * them in an EXCEPINFO. Incoming, ErrorFromHresult decodes the number and takes the texts from
 * that same error info. Reading it also removes it from the thread, so it can be read once, and
 * before another call replaces it.
 */
#include "ComError.h"

#include <cstdint>

#include "ComHandles.h"
#include "ComText.h"

namespace kestrel::automation {
namespace {

// The one table of descriptions for errors that come without error info. The core's own error
// classes give the texts they raise with, so that an error reads the same whichever way it came.
Text StandardDescription(std::int32_t number) {
    switch (number) {
        case InvalidCallError::kNumber:
            return u"Invalid procedure call or argument";
        case OverflowError::kNumber:
            return OverflowError().Description();
        case OutOfMemoryError::kNumber:
            return OutOfMemoryError().Description();
        case TypeMismatchError::kNumber:
            return TypeMismatchError().Description();
        case ObjectNotSetError::kNumber:
            return ObjectNotSetError().Description();
        case InvalidUseOfNullError::kNumber:
            return InvalidUseOfNullError().Description();
        case 438:
            return u"Object doesn't support this property or method";
        case 449:
            return u"Argument not optional";
        case 450:
            return u"Wrong number of arguments or invalid property assignment";
        case E_INVALIDARG:
            return u"Invalid argument";
        default:
            return u"Automation error";
    }
}

// A script client's error number for an HRESULT from a call into a client object.
std::int32_t NumberOf(HRESULT hr) {
    // The low word is the script number: 0x800A01B6 gives 438. This undoes what HresultOf builds.
    if (HRESULT_FACILITY(hr) == FACILITY_CONTROL) {
        return hr & 0xFFFF;
    }
    switch (hr) {
        case DISP_E_TYPEMISMATCH:
            return 13;
        case DISP_E_OVERFLOW:
            return 6;
        case E_OUTOFMEMORY:
            return OutOfMemoryError::kNumber;
        case DISP_E_MEMBERNOTFOUND:
        case DISP_E_UNKNOWNNAME:
            return 438;
        case DISP_E_PARAMNOTOPTIONAL:
            return 449;
        case DISP_E_BADPARAMCOUNT:
            return 450;
        default:
            // An unmapped failure stays a negative number, which HresultOf later returns
            // unchanged.
            return static_cast<std::int32_t>(hr);
    }
}

}  // namespace

HRESULT HresultOf(const KestrelError& error) {
    std::int32_t number = error.Number();
    // Only 16 bits of an HRESULT hold the code, hence the upper bound; 13 becomes 0x800A000D.
    if (number > 0 && number <= 0xFFFF) {
        return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, number);
    }
    // Zero and numbers above 0xFFFF become E_FAIL, so an error can never be returned as success.
    return number < 0 ? static_cast<HRESULT>(number) : E_FAIL;
}

HRESULT ReportError(const KestrelError& error) {
    ComPtr<ICreateErrorInfo> creator;
    // The texts are optional: if no error object can be made, the HRESULT is still returned.
    if (SUCCEEDED(CreateErrorInfo(creator.Put()))) {
        const Text& source = error.Source().empty() ? Text(kDefaultErrorSource) : error.Source();
        creator->SetGUID(GUID_NULL);
        creator->SetDescription(const_cast<wchar_t*>(AsWide(error.Description())));
        creator->SetSource(const_cast<wchar_t*>(AsWide(source)));
        if (ComPtr<IErrorInfo> info = creator.As<IErrorInfo>(IID_IErrorInfo)) {
            SetErrorInfo(0, info.Get());
        }
    }
    return HresultOf(error);
}

KestrelError ErrorFromHresult(HRESULT hr) {
    std::int32_t number = NumberOf(hr);
    Text description;
    Text source;
    ComPtr<IErrorInfo> info;
    // An empty thread slot gives S_FALSE, which SUCCEEDED would accept, so the test is for S_OK
    // itself.
    if (GetErrorInfo(0, info.Put()) == S_OK && info) {
        Bstr text;
        if (SUCCEEDED(info->GetDescription(text.Put()))) {
            description = FromBstr(text.Get());
        }
        if (SUCCEEDED(info->GetSource(text.Put()))) {
            source = FromBstr(text.Get());
        }
    }
    // Error info may exist without a description; the number then picks the text. An empty source
    // stays empty until the error is reported.
    if (description.empty()) {
        description = StandardDescription(number);
    }
    return KestrelError(number, std::move(description), std::move(source));
}

KestrelError InvalidArgumentError() {
    return KestrelError(E_INVALIDARG, StandardDescription(E_INVALIDARG));
}

void FillExceptionInfo(const KestrelError& error, EXCEPINFO* info) {
    if (info == nullptr) {
        return;
    }
    *info = EXCEPINFO{};
    const Text& source = error.Source().empty() ? Text(kDefaultErrorSource) : error.Source();
    // Both strings pass to the caller, who frees them. A failed allocation leaves a null string,
    // but scode still tells the error.
    info->bstrSource = SysAllocString(AsWide(source));
    info->bstrDescription = SysAllocString(AsWide(error.Description()));
    info->scode = HresultOf(error);
}

}  // namespace kestrel::automation
