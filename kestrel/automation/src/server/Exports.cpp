// The DLL's four exports and its entry point: each hands over to the routine of the same
// purpose and returns its result.
#include <windows.h>

#include <objbase.h>

#include "ClassFactory.h"
#include "KestrelInterfaces.h"
#include "Registration.h"
#include "ServerLifetime.h"

using namespace kestrel::automation;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        SetModule(instance);
    }
    return TRUE;
}

STDAPI DllCanUnloadNow() {
    return CanUnloadNow() ? S_OK : S_FALSE;
}

STDAPI DllGetClassObject(REFCLSID classId, REFIID iid, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    if (classId != KestrelCom::CLSID_Singletons) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return GetSingletonsFactory(iid, out);
}

STDAPI DllRegisterServer() {
    return RegisterServer();
}

STDAPI DllUnregisterServer() {
    return UnregisterServer();
}
