#include "ClassFactory.h"

#include <new>

#include "ComError.h"
#include "ComHandles.h"
#include "CountedObject.h"
#include "IdentityMap.h"
#include "ServerLifetime.h"
#include "kestrel/entry/Singletons.h"

namespace kestrel::automation {
namespace {

class SingletonsFactory final : public CountedObject<IClassFactory, IID_IClassFactory> {
  public:
    SingletonsFactory() { ObjectCreated(); }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = nullptr;
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        return Guarded([&] {
            Ref<Singletons> application = MakeRef<Singletons>();
            HRESULT hr = QueryComInterface(application.get(), iid, out);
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
    ~SingletonsFactory() override { ObjectDestroyed(); }
};

}  // namespace

HRESULT GetSingletonsFactory(REFIID iid, void** out) {
    ComPtr<SingletonsFactory> factory(new (std::nothrow) SingletonsFactory());
    if (!factory) {
        return E_OUTOFMEMORY;
    }
    return factory->QueryInterface(iid, out);
}

}  // namespace kestrel::automation
