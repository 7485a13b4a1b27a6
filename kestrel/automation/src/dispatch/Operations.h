#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

#include "TypeDescriptions.h"

namespace kestrel::automation {

// The operation behind slot `slot` of interface `iid` (0 is the first slot after IDispatch's),
// or null when the library implements none there.
Operation FindOperation(REFIID iid, int slot);

// An interface of the extension type library and the original interface it extends: every class
// that answers `extends` answers it too.
struct ExtensionInterface {
    const IID* interfaceId;
    const IID* extends;
};

// The extension interfaces, in the order late binding searches them.
std::vector<ExtensionInterface> ExtensionInterfaces();

// The original interfaces that a class of the extension library answers besides its own, in
// the order late binding searches them (none for most).
std::vector<const IID*> OriginalInterfacesOf(std::u16string_view className);

}  // namespace kestrel::automation
