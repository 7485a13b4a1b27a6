#pragma once

#include <windows.h>

#include <unknwn.h>

namespace kestrel::automation {

// The class factory of the application object Singletons, the one class a client creates.
HRESULT GetSingletonsFactory(REFIID iid, void** out);

}  // namespace kestrel::automation
