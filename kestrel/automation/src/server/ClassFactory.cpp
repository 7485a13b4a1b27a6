#include "ClassFactory.h"

#include <atomic>
#include <memory>

#include "ComError.h"
#include "ComHandles.h"
#include "IdentityMap.h"
#include "ServerLifetime.h"
#include "kestrel/entry/Singletons.h"

namespace kestrel::automation {
namespace {

// Deleted only by its own Release, never through the interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class SingletonsFactory final : public IClassFactory {
  public:
    SingletonsFactory() { ObjectCreated(); }
    SingletonsFactory(const SingletonsFactory&) = delete;
    SingletonsFactory& operator=(const SingletonsFactory&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }

    ULONG STDMETHODCALLTYPE Release() override {
        ULONG remaining = --references_;
        if (remaining == 0) {
            delete this;
        }
        return remaining;
    }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = nullptr;
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        return Guarded([&] {
            HRESULT hr = QueryComInterface(std::make_shared<Singletons>(), iid, out);
            if (FAILED(hr)) {
                throw KestrelError(hr, u"");
            }
        });
    }

    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        automation::LockServer(lock != FALSE);
        return S_OK;
    }

  private:
    ~SingletonsFactory() { ObjectDestroyed(); }

    std::atomic<ULONG> references_{1};
};
#pragma GCC diagnostic pop

}  // namespace

HRESULT GetSingletonsFactory(REFIID iid, void** out) {
    ComPtr<SingletonsFactory> factory(new (std::nothrow) SingletonsFactory());
    if (!factory) {
        return E_OUTOFMEMORY;
    }
    return factory->QueryInterface(iid, out);
}

}  // namespace kestrel::automation
