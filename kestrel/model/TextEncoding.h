#pragma once

#include <string>
#include <string_view>

#include "kestrel/model/Text.h"

namespace kestrel {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);

}  // namespace kestrel
