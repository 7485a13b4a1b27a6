#pragma once

#include <cstddef>
#include <string_view>

#include "kestrel/model/Text.h"

namespace kestrel {

// The longest name SQL Server keeps (sysname), in UTF-16 code units.
inline constexpr std::size_t kLongestName = 128;

// `name` as one identifier whatever it holds: in brackets, each "]" doubled. A name longer than
// kLongestName raises InvalidCallError, as the server would refuse it.
Text QuotedName(std::u16string_view name);

}  // namespace kestrel
