#pragma once

#include <windows.h>

#include <oleauto.h>

#include "kestrel/model/Value.h"

namespace kestrel::automation {

// A pick list as InArray receives it: a JScript array, which reaches us as a script object and
// not as an array, read by its "length" and indexes into an array of Variant; anything else as
// ValueFromVariant makes it.
Value ArrayArgument(const VARIANT& argument);

}  // namespace kestrel::automation
