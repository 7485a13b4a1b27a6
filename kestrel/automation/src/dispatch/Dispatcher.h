#pragma once

#include <windows.h>

#include <oaidl.h>

#include "EarlyBound.h"
#include "TypeDescriptions.h"

namespace kestrel::automation {

// Late binding of our own, rather than handing each call to the platform's type-info dispatch
// (ITypeInfo::Invoke on the interface's type information, which reads the member's description
// and converts every argument afresh on each call). Measured on the same objects in one process
// (under Wine, fastest of interleaved rounds), that dispatch added about 300 ns to every call,
// more than the call itself: ToSql on a small condition took about 510 ns against 235 ns
// early-bound, Field("Id") on a table about 540 ns against 230 ns. This one adds a few tens of
// nanoseconds at most: each class's table is read from the type library once, a name is one
// hash lookup, and each argument is converted straight into the early-bound method's own type.
//
// Late binding for every class, from the class's table built once from the type library: names
// (of operations, and of their parameters after the operation's) map to dispatch identifiers
// without regard to case; a call's arguments find their declared places (positional ones first,
// named ones by their identifiers, omitted ones take their defaults, trailing ones of a variable
// argument list stay positional), and the operation runs the same method an early-bound client
// calls. Neither lets a C++ exception out.
HRESULT GetIdsOfNames(const ClassDescription& described, REFIID iid, LPOLESTR* names, UINT count,
                      DISPID* ids) noexcept;

HRESULT InvokeMember(const ClassDescription& described, const EarlyBound& self, DISPID id,
                     REFIID iid, WORD flags, DISPPARAMS* params, VARIANT* result,
                     EXCEPINFO* exception, UINT* argumentError) noexcept;

}  // namespace kestrel::automation
