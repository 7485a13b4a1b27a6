#pragma once

#include <windows.h>

#include "TypeDescriptions.h"

namespace kestrel::automation {

// The operation behind slot `slot` of interface `iid` (0 is the first slot after IDispatch's),
// or null when the library implements none there.
Operation FindOperation(REFIID iid, int slot);

}  // namespace kestrel::automation
