#pragma once

#include <windows.h>

#include <unknwn.h>

#include <atomic>

namespace kestrel::automation {

// IUnknown for the small objects that the server (and its tests, playing a client) hand to the
// platform: they answer IUnknown and the one interface they implement, are born with one
// reference and delete themselves at their last Release. The destructor is virtual so that a
// derived class can keep its own private and still be deleted here, never through an interface.
// The platform's interfaces have no virtual destructor by design; nothing deletes through them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <class Interface, const IID& InterfaceId>
class CountedObject : public Interface {
  public:
    CountedObject() = default;
    CountedObject(const CountedObject&) = delete;
    CountedObject& operator=(const CountedObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == InterfaceId) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG remaining = --references_;
        if (remaining == 0) {
            delete this;
        }
        return remaining;
    }

  protected:
    virtual ~CountedObject() = default;

  private:
    std::atomic<ULONG> references_{1};
};
#pragma GCC diagnostic pop

}  // namespace kestrel::automation
