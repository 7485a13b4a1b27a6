#include "ApartmentEnd.h"

#include <windows.h>

#include <objbase.h>
#include <objidl.h>

#include <new>

#include "CountedObject.h"
#include "kestrel/entry/SingletonsMod.h"

namespace kestrel::automation {
namespace {

// Whether the calling thread's apartment already has a watcher: a plain flag, which needs
// nothing at thread exit.
thread_local bool watched = false;

// Told of every CoUninitialize on the thread that registered it; when the last one has ended the
// apartment, the thread's SQL object goes and the watcher withdraws.
class ApartmentWatcher final : public CountedObject<IInitializeSpy, IID_IInitializeSpy> {
  public:
    HRESULT STDMETHODCALLTYPE PreInitialize(DWORD, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostInitialize(HRESULT result, DWORD, DWORD) override {
        return result;
    }
    HRESULT STDMETHODCALLTYPE PreUninitialize(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostUninitialize(DWORD remainingInitializations) override {
        if (remainingInitializations == 0) {
            EndSqlStaticInstance();
            watched = false;
            CoRevokeInitializeSpy(cookie_);
        }
        return S_OK;
    }

    // From here on the platform holds the watcher, until it withdraws.
    bool Register() { return SUCCEEDED(CoRegisterInitializeSpy(this, &cookie_)); }

  private:
    ~ApartmentWatcher() override = default;
    ULARGE_INTEGER cookie_{};
};

// A registered watcher calls into this DLL whenever its thread uninitializes, possibly after
// every object of ours is gone and DllCanUnloadNow has said yes; so the first watcher keeps the
// DLL loaded for the rest of the process.
void StayLoaded() {
    static const bool pinned = [] {
        HMODULE self = nullptr;
        return GetModuleHandleExW(
                   GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                   reinterpret_cast<LPCWSTR>(&StayLoaded), &self) != FALSE;
    }();
    (void)pinned;
}

}  // namespace

void EndSqlWithApartment() {
    if (watched) {
        return;
    }
    auto* watcher = new (std::nothrow) ApartmentWatcher();
    if (watcher == nullptr) {
        return;
    }
    StayLoaded();
    watched = watcher->Register();
    watcher->Release();
}

}  // namespace kestrel::automation
