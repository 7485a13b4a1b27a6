#include "IdentityMap.h"

#include <array>
#include <cstddef>

#include "ClientObjects.h"
#include "ComHandles.h"
#include "ComObject.h"

namespace kestrel::automation {
namespace {

constexpr std::size_t kKinds = kKindCount;

// The class of the type library that a library object of `kind` is to clients, or null for a
// private class. Read once for every kind: the kinds and the type library never change.
const ClassDescription* ClassOf(Kind kind) {
    static const std::array<const ClassDescription*, kKinds> classes = [] {
        std::array<const ClassDescription*, kKinds> described{};
        for (std::size_t index = 0; index < kKinds; ++index) {
            described[index] = DescribeClass(KindName(static_cast<Kind>(index)));
        }
        return described;
    }();
    return classes[static_cast<std::size_t>(kind)];
}

}  // namespace

IUnknown* ComIdentityOf(Object* object) {
    if (object == nullptr) {
        return nullptr;
    }
    if (object->IsForeign()) {
        // Every foreign object in this server adapts a client's object, and its peer is that
        // object's own pointer: it goes home as itself.
        auto* client = static_cast<IUnknown*>(object->automation_peer);
        client->AddRef();
        return client;
    }
    if (object->automation_peer != nullptr) {
        auto* existing = static_cast<ComObject*>(object->automation_peer);
        existing->AddRef();
        return existing->Identity();
    }
    return (new ComObject(Ref<Object>(object), ClassOf(object->GetKind())))->Identity();
}

HRESULT QueryComInterface(Object* object, REFIID iid, void** out) {
    *out = nullptr;
    ComPtr<IUnknown> identity(ComIdentityOf(object));
    if (!identity) {
        return S_OK;
    }
    return identity->QueryInterface(iid, out);
}

Ref<Object> CoreObjectOf(IUnknown* unknown) {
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
        // By its identity: a client's object handed over twice is one client to a rendering,
        // which asks it once (see Object::automation_peer).
        return MakeRef<ForeignObject>(std::move(identity));
    }
    return MakeRef<ForeignObject>(ComPtr<IUnknown>::Share(unknown));
}

}  // namespace kestrel::automation
