#pragma once

#include <windows.h>

#include <oaidl.h>

#include "TypeDescriptions.h"

namespace kestrel::automation {

// Late binding for every class, driven by the type library: names and dispatch identifiers
// come from the class's interfaces, arguments are coerced to the declared parameter types
// (omitted ones take their defaults, trailing ones of a variable argument list are packed
// into one array, by-reference ones are looked through), and the call goes through the same
// vtable an early-bound client uses.
HRESULT GetIdsOfNames(const ClassDescription& described, LPOLESTR* names, UINT count, DISPID* ids);

HRESULT InvokeMember(const ClassDescription& described, IUnknown* self, DISPID id, WORD flags,
                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                     UINT* argumentError);

}  // namespace kestrel::automation
