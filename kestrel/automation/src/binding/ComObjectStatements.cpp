// SQLStaticSafeStatements and _SqlStatement of the COM object (KestrelExtensions.idl): compiled
// statements, Unicode literals and bracketed names over the core's operations.
#include "ComError.h"
#include "ComHandles.h"
#include "ComObject.h"
#include "ComText.h"
#include "VariantArguments.h"
#include "VariantConversion.h"
#include "kestrel/entry/SQLStatic.h"
#include "kestrel/entry/SqlStatement.h"
#include "kestrel/model/ValueArray.h"

namespace kestrel::automation {
namespace {

// Compile's optional style: omitted is 0; anything else as a number (a text of digits, say),
// which the core accepts only as 0 or 1.
Placeholders StyleOf(const VARIANT& given) {
    if (!WellFormedArgument(given)) {
        throw InvalidArgumentError();
    }
    const VARIANT& style = Direct(given);
    if (IsOmitted(style)) {
        return Placeholders::Positional;
    }
    ScopedVariant number;
    return static_cast<Placeholders>(V_I4(CoerceArgument(style, VT_I4, number.Get())));
}

// The guard of a method whose result is a VARIANT or a number, which start empty and zero.
template <class Body>
HRESULT GuardedVariant(VARIANT* result, Body&& body) noexcept {
    if (result == nullptr) {
        return E_POINTER;
    }
    VariantInit(result);
    return Guarded(std::forward<Body>(body));
}

template <class Body>
HRESULT GuardedNumber(LONG* result, Body&& body) noexcept {
    if (result == nullptr) {
        return E_POINTER;
    }
    *result = 0;
    return Guarded(std::forward<Body>(body));
}

}  // namespace

HRESULT ComObject::Compile(IDispatch* element, VARIANT style, IDispatch** result) {
    return GuardedResult(result, [&] {
        auto entry = CoreOfClass<SQLStatic>();
        SetResult(entry->Compile(CoreOf<kestrel::SqlElement>(element), StyleOf(style)),
                  IID_IDispatch, result);
    });
}

HRESULT ComObject::Unicode(BSTR text, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreOfClass<SQLStatic>()->Unicode(BstrView(text)), IID_IDispatch, result);
    });
}

HRESULT ComObject::QuoteName(BSTR name, BSTR* result) {
    return GuardedResult(
        result, [&] { *result = ToBstr(CoreOfClass<SQLStatic>()->QuoteName(BstrView(name))); });
}

HRESULT ComObject::get_Text(BSTR* result) {
    return GuardedResult(result, [&] { *result = ToBstr(CoreOfClass<SqlStatement>()->Text()); });
}

// A new array each time: a client may change the one it was given.
HRESULT ComObject::get_Values(VARIANT* result) {
    return GuardedVariant(result, [&] {
        const auto statement = CoreOfClass<SqlStatement>();
        VariantFromValue(Value(ValueArray(statement->Values())), result);
    });
}

HRESULT ComObject::get_Count(LONG* result) {
    return GuardedNumber(result, [&] { *result = CoreOfClass<SqlStatement>()->Count(); });
}

}  // namespace kestrel::automation
