#pragma once

#include <string>

namespace marlin {

// UTF-16 strings of the core seen as the platform's wide strings; both are 16-bit on Windows.
inline const wchar_t* AsWide(const std::u16string& text) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

inline std::u16string FromWide(const wchar_t* text) {
    return reinterpret_cast<const char16_t*>(text);
}

}  // namespace marlin
