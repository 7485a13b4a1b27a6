#pragma once

#include <windows.h>

#include <oleauto.h>

#include "kestrel/model/Value.h"
#include "kestrel/model/ValueArray.h"

namespace kestrel::automation {

// A client's VARIANT as a Value, looking through references. Objects of the library come back
// as the very core objects they wrap; a client's own object arrives behind an adapter.
Value ValueFromVariant(const VARIANT& variant);

// A variable argument list as the library receives it: a ValueArray of Values, lower bound 0.
// A null array is an empty list.
ValueArray ArgumentsFromSafeArray(SAFEARRAY* arguments);

// A Value as a VARIANT the caller owns (clear it with VariantClear).
void VariantFromValue(const Value& value, VARIANT* variant);

}  // namespace kestrel::automation
