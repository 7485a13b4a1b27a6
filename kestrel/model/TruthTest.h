#pragma once

#include "kestrel/model/Value.h"

namespace kestrel {

// The truth of a value: a Boolean as it is, a number when it is not zero, Empty as false.
// Anything else raises TypeMismatchError.
bool IsTrue(const Value& value);

}  // namespace kestrel
