/*
 * Translates between core objects and COM pointers in both directions. Going out, a client's own
 * object yields the pointer it came with, and a library object yields the ComObject recorded in
 * automation_peer, or a new one. Coming in, a pointer that answers the private interface gives
 * back the object it wraps, and other pointers are wrapped in a ForeignObject.
 */
#include "Peers.h"

#include "ClientObjects.h"
#include "ComObject.h"

namespace kestrel::automation {

// {5C4B9A5E-3D0B-4E59-9F37-2F6E0D8A1C42}: private to this DLL, never registered.
const IID IID_ICoreObject = {
    0x5c4b9a5e, 0x3d0b, 0x4e59, {0x9f, 0x37, 0x2f, 0x6e, 0x0d, 0x8a, 0x1c, 0x42}};

IUnknown* ComIdentityOf(const std::shared_ptr<Object>& object) {
    if (object == nullptr) {
        return nullptr;
    }
    // Must precede the peer test, whose cast takes any non-null peer for a ComObject.
    if (auto* foreign = dynamic_cast<ForeignObject*>(object.get())) {
        IUnknown* unknown = foreign->Unknown();
        unknown->AddRef();
        return unknown;
    }
    if (object->automation_peer != nullptr) {
        auto* existing = static_cast<ComObject*>(object->automation_peer);
        existing->AddRef();
        return existing->Identity();
    }
    auto* created = new ComObject(object);
    return created->Identity();
}

HRESULT QueryComInterface(const std::shared_ptr<Object>& object, REFIID iid, void** out) {
    *out = nullptr;
    IUnknown* identity = ComIdentityOf(object);
    if (identity == nullptr) {
        return S_OK;
    }
    HRESULT hr = identity->QueryInterface(iid, out);
    // Drops the temporary reference; on success *out holds one of its own.
    identity->Release();
    return hr;
}

std::shared_ptr<Object> CoreObjectOf(IUnknown* unknown) {
    if (unknown == nullptr) {
        return nullptr;
    }
    ICoreObject* ours = nullptr;
    if (SUCCEEDED(unknown->QueryInterface(IID_ICoreObject, reinterpret_cast<void**>(&ours)))) {
        std::shared_ptr<Object> core = ours->CoreObject();
        ours->Release();
        return core;
    }
    return std::make_shared<ForeignObject>(unknown);
}

}  // namespace kestrel::automation
