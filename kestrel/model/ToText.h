#pragma once

#include "kestrel/model/Text.h"
#include "kestrel/model/Value.h"

namespace kestrel {

// The platform's conversion of a value to text. Null raises InvalidUseOfNullError; objects and
// arrays have no text form and raise TypeMismatchError.
Text ToText(const Value& value);

}  // namespace kestrel
