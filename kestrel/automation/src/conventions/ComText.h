#pragma once

#include <windows.h>

#include <oleauto.h>

#include <string_view>

#include "kestrel/model/Text.h"

namespace kestrel::automation {

// Text and BSTR are both UTF-16; only ownership differs. A null BSTR is the empty text.
BSTR ToBstr(std::u16string_view text);
Text FromBstr(BSTR text);
// The characters of a BSTR where they are, for a reader that copies them once.
std::u16string_view BstrView(BSTR text) noexcept;
const wchar_t* AsWide(const Text& text);

}  // namespace kestrel::automation
