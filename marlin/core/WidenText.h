#pragma once

#include <string>

namespace marlin {

// A host text read as ISO 8859-1: every byte up to the first zero becomes the code unit of the
// same value, whatever the system's code page. A null text reads as the empty text.
std::u16string WidenText(const char* text);

}  // namespace marlin
