#pragma once

#include "kestrel/model/Text.h"
#include "kestrel/model/Value.h"

namespace kestrel {

// The platform's type-name text of a value, as error messages print it: "Long", "Nothing",
// "SqlTable", "Variant()"...
Text TypeName(const Value& value);

}  // namespace kestrel
