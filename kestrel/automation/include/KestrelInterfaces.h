#pragma once

// The library's interfaces, classes and identifiers as the interface compiler declares them, in a
// namespace of their own: KestrelCom::SqlElement is the COM interface, kestrel::SqlElement the
// core's. (Outside namespace kestrel, so that the generated forward declarations cannot bind to
// the core's classes.) Everything the generated header includes is included first, outside the
// namespace.
#include <windows.h>

#include <ole2.h>
#include <rpc.h>
#include <rpcndr.h>

#include <oaidl.h>
#include <ocidl.h>

// The generated header would also declare __uuidof specialisations, which belong to the global
// namespace; nothing here uses them.
#pragma push_macro("__CRT_UUID_DECL")
#undef __CRT_UUID_DECL
namespace KestrelCom {
#include "Kestrel.h"
// The extension type library's interfaces (KestrelExtensions.idl).
#include "KestrelExtensions.h"
}  // namespace KestrelCom
#pragma pop_macro("__CRT_UUID_DECL")

namespace kestrel::automation {
namespace com = ::KestrelCom;
}  // namespace kestrel::automation
