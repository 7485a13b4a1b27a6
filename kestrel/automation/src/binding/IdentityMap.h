#pragma once

#include <windows.h>

#include <unknwn.h>

#include <memory>

#include "kestrel/model/Object.h"

namespace kestrel::automation {

// The two ways between core objects and COM objects. A library object always reaches clients as
// the same COM object while any client holds it (the core object keeps it in automation_peer);
// a client's object goes back to the client as the client's own pointer.

// The COM identity of a core object (AddRef'ed), or null for the null reference.
IUnknown* ComIdentityOf(const std::shared_ptr<Object>& object);

// The object's COM interface `iid` (AddRef'ed) in *out; null for the null reference.
HRESULT QueryComInterface(const std::shared_ptr<Object>& object, REFIID iid, void** out);

// The core object behind a COM pointer: a COM object of ours gives back what it wraps, anything
// else is adapted as a client's object. Null for null.
std::shared_ptr<Object> CoreObjectOf(IUnknown* unknown);

}  // namespace kestrel::automation
