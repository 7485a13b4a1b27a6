/*
 * Turns names into dispatch identifiers and runs late-bound calls from a class's member table.
 * InvokeMember checks the flags and the DISPPARAMS, has Arrange point CallArguments at the
 * caller's own VARIANTs, and then runs the member's operation. Those pointers are borrowed and
 * hold only for the call. A call refused before the operation runs returns a bare code, while a
 * failed operation goes through Raise, which depends on the thread's error info.
 */
#include "Dispatcher.h"

#include "ComError.h"
#include "VariantArguments.h"
#include "kestrel/model/Errors.h"

namespace kestrel::automation {
namespace {

// A parameter's dispatch identifier for named arguments is its place among the declared ones;
// a variable argument list cannot be named.
DISPID ParameterId(const MemberDescription& member, std::u16string_view name) {
    // The variable list is the last parameter, so with three parameters only identifiers 0 and 1
    // can be named. A varArgs member must declare at least one parameter, or this subtraction
    // wraps.
    std::size_t named = member.varArgs ? member.parameters.size() - 1 : member.parameters.size();
    for (std::size_t index = 0; index < named; ++index) {
        if (SameName(member.parameters[index].name, name)) {
            return static_cast<DISPID>(index);
        }
    }
    return DISPID_UNKNOWN;
}

// The index reported is the position in rgvarg, not the declared place.
HRESULT Refuse(HRESULT hr, UINT index, UINT* argumentError) {
    if (argumentError != nullptr) {
        *argumentError = index;
    }
    return hr;
}

// Puts the caller's arguments in their declared places; a DISP_E_ code when the call cannot be
// made as given.
HRESULT Arrange(const MemberDescription& member, const DISPPARAMS& params, CallArguments& arguments,
                UINT* argumentError) {
    const UINT named = params.cNamedArgs;
    // Cannot wrap, because ParamsMalformed has already refused more named arguments than
    // arguments.
    const UINT positional = params.cArgs - named;
    const std::size_t declared = member.parameters.size();
    const std::size_t fixed = member.varArgs ? declared - 1 : declared;
    if (!member.varArgs && positional > declared) {
        return DISP_E_BADPARAMCOUNT;
    }
    // Covers named and trailing arguments too, and must come before Direct is applied to any of
    // them below.
    for (UINT index = 0; index < params.cArgs; ++index) {
        if (!WellFormedArgument(params.rgvarg[index])) {
            return Refuse(DISP_E_TYPEMISMATCH, index, argumentError);
        }
    }
    // Positional arguments are stored last first, after the named ones.
    for (UINT place = 0; place < positional && place < fixed; ++place) {
        // With cArgs 3 and one named argument, place 0 is rgvarg[2] and place 1 is rgvarg[1];
        // rgvarg[0] is the named one.
        arguments.declared[place] = &params.rgvarg[params.cArgs - 1 - place];
    }
    if (member.varArgs && positional > fixed) {
        // The trailing arguments lie just after the named ones, still last first. With one fixed
        // parameter and four positional arguments, they are rgvarg[0] to rgvarg[2].
        arguments.varArgs = &params.rgvarg[named];
        arguments.varArgCount = positional - static_cast<UINT>(fixed);
    }
    for (UINT index = 0; index < named; ++index) {
        DISPID place = params.rgdispidNamedArgs[index];
        // Also refuses negative identifiers such as DISPID_PROPERTYPUT, and the place of the
        // variable list.
        if (place < 0 || static_cast<std::size_t>(place) >= fixed) {
            return Refuse(DISP_E_PARAMNOTFOUND, index, argumentError);
        }
        const VARIANT*& slot = arguments.declared[place];
        // A place passed positionally as omitted may still be filled by name.
        if (slot != nullptr && !IsOmitted(Direct(*slot))) {
            // Given twice: positionally and by name, or by name twice.
            return Refuse(DISP_E_PARAMNOTFOUND, index, argumentError);
        }
        slot = &params.rgvarg[index];
    }
    for (std::size_t place = 0; place < fixed; ++place) {
        const VARIANT*& slot = arguments.declared[place];
        // From here on null is the one sign of an argument not given, so converters need not know
        // the omitted marker. A required parameter is never null after this loop, and converters
        // that dereference without a test rely on that.
        if (slot != nullptr && IsOmitted(Direct(*slot))) {
            slot = nullptr;
        }
        const ParameterDescription& parameter = member.parameters[place];
        if (slot == nullptr && !parameter.optional && !parameter.hasDefault) {
            return DISP_E_PARAMNOTOPTIONAL;
        }
    }
    return S_OK;
}

bool ParamsMalformed(const DISPPARAMS& params) {
    return params.cNamedArgs > params.cArgs || (params.cArgs != 0 && params.rgvarg == nullptr) ||
           (params.cNamedArgs != 0 && params.rgdispidNamedArgs == nullptr);
}

// A failed operation as IDispatch reports it: through EXCEPINFO when the caller gave one. The
// operation left its error in the thread's error info.
HRESULT Raise(HRESULT failure, EXCEPINFO* exception) {
    // Reading the error info removes it from the thread, so ReportError puts it back for a caller
    // without an EXCEPINFO. The code may change form on the way: DISP_E_OVERFLOW comes back as
    // 0x800A0006.
    KestrelError error = ErrorFromHresult(failure);
    HRESULT hr = ReportError(error);
    if (exception == nullptr) {
        return hr;
    }
    FillExceptionInfo(error, exception);
    return DISP_E_EXCEPTION;
}

}  // namespace

HRESULT GetIdsOfNames(const ClassDescription& described, REFIID iid, LPOLESTR* names, UINT count,
                      DISPID* ids) noexcept {
    if (iid != IID_NULL) {
        return DISP_E_UNKNOWNINTERFACE;
    }
    if (count == 0) {
        return S_OK;
    }
    if (ids == nullptr) {
        return E_POINTER;
    }
    if (names == nullptr) {
        return E_INVALIDARG;
    }
    ids[0] = described.names.Find(NameView(names[0]));
    const MemberDescription* member = ids[0] == DISPID_UNKNOWN ? nullptr : described.Member(ids[0]);
    HRESULT result = member == nullptr ? DISP_E_UNKNOWNNAME : S_OK;
    // An unknown name does not end the loop: each remaining identifier is still filled in, and the
    // result reports the failure.
    for (UINT i = 1; i < count; ++i) {
        ids[i] = member == nullptr ? DISPID_UNKNOWN : ParameterId(*member, NameView(names[i]));
        if (ids[i] == DISPID_UNKNOWN) {
            result = DISP_E_UNKNOWNNAME;
        }
    }
    return result;
}

HRESULT InvokeMember(const ClassDescription& described, const EarlyBound& self, DISPID id,
                     REFIID iid, WORD flags, DISPPARAMS* params, VARIANT* result,
                     EXCEPINFO* exception, UINT* argumentError) noexcept {
    if (iid != IID_NULL) {
        return DISP_E_UNKNOWNINTERFACE;
    }
    // Every operation is a method or a read-only property.
    const MemberDescription* member = described.Member(id);
    // Callers may set the method and property-get bits together, so either is enough; a put bit
    // refuses the call even beside them.
    if (member == nullptr || (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) == 0 ||
        (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0) {
        return DISP_E_MEMBERNOTFOUND;
    }
    const DISPPARAMS none{nullptr, nullptr, 0, 0};
    const DISPPARAMS& given = params != nullptr ? *params : none;
    if (ParamsMalformed(given)) {
        return E_INVALIDARG;
    }
    CallArguments arguments;
    HRESULT hr = Arrange(*member, given, arguments, argumentError);
    if (FAILED(hr)) {
        return hr;
    }
    try {
        hr = member->operation(self, *member, arguments, result);
        // Other success codes, such as S_FALSE, are reduced to S_OK.
        return SUCCEEDED(hr) ? S_OK : Raise(hr, exception);
    } catch (...) {
        // The function is noexcept, so an exception from the operation, or from Raise while it
        // copies texts, would otherwise end the process.
        return E_UNEXPECTED;
    }
}

}  // namespace kestrel::automation
