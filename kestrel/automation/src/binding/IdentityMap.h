#pragma once

#include <windows.h>

#include <unknwn.h>

#include "kestrel/model/Errors.h"
#include "kestrel/model/Object.h"
#include "kestrel/model/Ref.h"

namespace kestrel::automation {

// The two ways between core objects and COM objects. A library object always reaches clients as
// the same COM object while any client holds it (the core object keeps it in automation_peer);
// a client's object goes back to the client as the client's own pointer.

// The COM identity of a core object (AddRef'ed), or null for the null reference.
IUnknown* ComIdentityOf(Object* object);

// The object's COM interface `iid` (AddRef'ed) in *out; null for the null reference.
HRESULT QueryComInterface(Object* object, REFIID iid, void** out);

// The core object behind a COM pointer: a COM object of ours gives back what it wraps, anything
// else is adapted as a client's object. Null for null.
Ref<Object> CoreObjectOf(IUnknown* unknown);

// The core object behind a COM pointer as the core interface `Core`: null for null,
// TypeMismatchError for an object that does not answer it.
template <class Core>
Ref<Core> CoreOf(IUnknown* unknown) {
    Ref<Object> core = CoreObjectOf(unknown);
    if (!core) {
        return nullptr;
    }
    Ref<Core> typed = As<Core>(core);
    if (!typed) {
        throw TypeMismatchError();
    }
    return typed;
}

}  // namespace kestrel::automation
