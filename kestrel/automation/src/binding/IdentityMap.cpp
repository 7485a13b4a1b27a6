#include "IdentityMap.h"

#include <typeinfo>
#include <unordered_map>

#include "ClientObjects.h"
#include "ComHandles.h"
#include "ComObject.h"

namespace kestrel::automation {
namespace {

// What a core object of one C++ type becomes for clients: a COM object of a class of the type
// library (or of none, for a private class), or a client's object going home. Decided once per
// C++ type, then found by the type itself.
struct Wrapping {
    const ClassDescription* described = nullptr;
    bool foreign = false;
};

Wrapping WrappingOf(const Object& object) {
    // The platform's slim lock: uncontended, a reader costs one atomic operation.
    static SRWLOCK lock = SRWLOCK_INIT;
    // Keyed by the address of the type's type_info: within this one module a type has one, and
    // were there two, the type would merely be described twice, each time alike.
    static std::unordered_map<const std::type_info*, Wrapping> known;
    const std::type_info* key = &typeid(object);
    AcquireSRWLockShared(&lock);
    auto found = known.find(key);
    bool seen = found != known.end();
    Wrapping wrapping = seen ? found->second : Wrapping{};
    ReleaseSRWLockShared(&lock);
    if (seen) {
        return wrapping;
    }
    wrapping.foreign = dynamic_cast<const ForeignObject*>(&object) != nullptr;
    if (!wrapping.foreign) {
        wrapping.described = DescribeClass(object.TypeName());
    }
    AcquireSRWLockExclusive(&lock);
    try {
        known.emplace(key, wrapping);
    } catch (...) {
        ReleaseSRWLockExclusive(&lock);
        throw;
    }
    ReleaseSRWLockExclusive(&lock);
    return wrapping;
}

}  // namespace

IUnknown* ComIdentityOf(const std::shared_ptr<Object>& object) {
    if (object == nullptr) {
        return nullptr;
    }
    if (object->automation_peer != nullptr) {
        auto* existing = static_cast<ComObject*>(object->automation_peer);
        existing->AddRef();
        return existing->Identity();
    }
    Wrapping wrapping = WrappingOf(*object);
    if (wrapping.foreign) {
        IUnknown* unknown = dynamic_cast<ForeignObject&>(*object).Unknown();
        unknown->AddRef();
        return unknown;
    }
    return (new ComObject(object, wrapping.described))->Identity();
}

HRESULT QueryComInterface(const std::shared_ptr<Object>& object, REFIID iid, void** out) {
    *out = nullptr;
    ComPtr<IUnknown> identity(ComIdentityOf(object));
    if (!identity) {
        return S_OK;
    }
    return identity->QueryInterface(iid, out);
}

std::shared_ptr<Object> CoreObjectOf(IUnknown* unknown) {
    if (unknown == nullptr) {
        return nullptr;
    }
    // A client's object may answer any interface, even one of ours, so only the object's own
    // identity decides.
    if (ComObject* ours = ComObject::FromIdentity(unknown)) {
        return ours->Core();
    }
    ComPtr<IUnknown> identity;
    if (SUCCEEDED(unknown->QueryInterface(IID_IUnknown, identity.PutVoid()))) {
        if (ComObject* ours = ComObject::FromIdentity(identity.Get())) {
            return ours->Core();
        }
    }
    return std::make_shared<ForeignObject>(unknown);
}

}  // namespace kestrel::automation
