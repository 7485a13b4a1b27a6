#pragma once

#include <windows.h>

#include <oleauto.h>

#include "kestrel/model/Text.h"

namespace kestrel::automation {

// Text and BSTR are both UTF-16; only ownership differs. A null BSTR is the empty text.
BSTR ToBstr(const Text& text);
Text FromBstr(BSTR text);
Text FromWide(const wchar_t* text);
const wchar_t* AsWide(const Text& text);

}  // namespace kestrel::automation
