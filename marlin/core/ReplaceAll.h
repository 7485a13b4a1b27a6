#pragma once

#include <string>

namespace marlin {

// Every occurrence of a non-empty token replaced, scanning left to right; inserted text is
// never searched again.
std::u16string ReplaceAll(std::u16string text, const std::u16string& token,
                          const std::u16string& replacement);

}  // namespace marlin
