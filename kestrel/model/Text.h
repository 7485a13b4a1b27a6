#pragma once

#include <string>

namespace kestrel {

// Every name, alias, operator and rendered fragment is UTF-16 text; an absent text and the empty
// text are the same value.
using Text = std::u16string;

}  // namespace kestrel
