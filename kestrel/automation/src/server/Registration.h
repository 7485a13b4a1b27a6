#pragma once

#include <windows.h>

namespace kestrel::automation {

// Registers the type library (and through it the interfaces, marshalled by the type library),
// every class with this DLL as its in-process server in the apartment threading model, and the
// ProgIDs of the application object. Unregistering removes all of it.
HRESULT RegisterServer();
HRESULT UnregisterServer();

}  // namespace kestrel::automation
