#pragma once

#include <windows.h>

namespace kestrel::automation {

// Registers the type library (and through it the interfaces, marshalled by the type library),
// every class with this DLL as its in-process server in the apartment threading model, and the
// ProgIDs of the application object; a registration that fails takes back what it wrote.
// Unregistering removes what names this very file and leaves another copy's registration.
HRESULT RegisterServer();
HRESULT UnregisterServer();

}  // namespace kestrel::automation
