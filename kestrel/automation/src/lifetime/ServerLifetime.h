#pragma once

#include <windows.h>

namespace kestrel::automation {

// What keeps the DLL in use: live COM objects of ours (objects and class factories) and
// LockServer locks. DllCanUnloadNow answers from these counts alone.
void ObjectCreated();
void ObjectDestroyed();
void LockServer(bool lock);
bool CanUnloadNow();

// The DLL's own module, recorded when the loader attaches it; registration and the type
// library are found through it.
void SetModule(HMODULE module);
HMODULE Module();

}  // namespace kestrel::automation
