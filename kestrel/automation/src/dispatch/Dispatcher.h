#pragma once

#include <windows.h>

#include <oaidl.h>

#include "TypeDescriptions.h"

namespace kestrel::automation {

class ComObject;

// Late binding for every class, from the class's table built once from the type library: names
// (of operations, and of their parameters after the operation's) map to dispatch identifiers
// without regard to case; a call's arguments find their declared places (positional ones first,
// named ones by their identifiers, omitted ones take their defaults, trailing ones of a variable
// argument list stay positional), and the operation runs the same method an early-bound client
// calls. Neither lets a C++ exception out.
HRESULT GetIdsOfNames(const ClassDescription& described, REFIID iid, LPOLESTR* names, UINT count,
                      DISPID* ids) noexcept;

HRESULT InvokeMember(const ClassDescription& described, ComObject& self, DISPID id, REFIID iid,
                     WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                     UINT* argumentError) noexcept;

}  // namespace kestrel::automation
