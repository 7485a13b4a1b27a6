#pragma once

#include <string_view>

namespace kestrel {

// A letter of a name as SQL Server's usual collations compare it: ASCII case aside (its keywords,
// types and the names the library checks are ASCII).
constexpr char16_t AsciiLower(char16_t c) noexcept {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Whether two names are one to SQL Server under its usual collations: ASCII case aside.
constexpr bool SameNameCaseAside(std::u16string_view a, std::u16string_view b) noexcept {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace kestrel
