#pragma once

#include <windows.h>

#include <oleauto.h>

#include <string_view>

#include "kestrel/model/Value.h"

namespace kestrel::automation {

// A pick list as InArray receives it: a JScript array, which reaches us as a script object and
// not as an array, read by its "length" and indexes into an array of Variant; anything else as
// ValueFromVariant makes it. `operation` names the member in an error.
Value ArrayArgument(const VARIANT& argument, std::u16string_view operation);

}  // namespace kestrel::automation
