#pragma once

#include <windows.h>

#include <unknwn.h>

#include <memory>

#include "kestrel/model/Object.h"

namespace kestrel::automation {

// Answered only by our own COM objects, in this process and apartment: the way back from a COM
// pointer to the core object behind it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
struct ICoreObject : public IUnknown {
    virtual std::shared_ptr<Object> CoreObject() = 0;

  protected:
    ~ICoreObject() = default;
};
#pragma GCC diagnostic pop
extern const IID IID_ICoreObject;

// The COM identity of a core object (AddRef'ed), or null for the null reference. A library
// object always reaches clients as the same COM object while any client holds it; a client's
// object goes back as the client's own pointer.
IUnknown* ComIdentityOf(const std::shared_ptr<Object>& object);

// The object's COM interface `iid` (AddRef'ed) in *out; null for the null reference.
HRESULT QueryComInterface(const std::shared_ptr<Object>& object, REFIID iid, void** out);

// The core object behind a COM pointer: ours give back what they wrap, anything else is
// adapted. Null for null.
std::shared_ptr<Object> CoreObjectOf(IUnknown* unknown);

}  // namespace kestrel::automation
