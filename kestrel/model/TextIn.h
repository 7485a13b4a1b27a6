#pragma once

#include <cstddef>
#include <string_view>

namespace kestrel {

// The text in a character array: up to its first NUL, never past its end. The calls that take a
// name or a text take arrays through this, so that a literal's length is known where it is
// written: GCC does not fold the scan of a char16_t string, which for the few names of a
// statement costs as much as making one of its nodes. Any other array is read within its bounds.
template <std::size_t N>
[[gnu::always_inline]] constexpr std::u16string_view TextIn(const char16_t (&text)[N]) noexcept {
#pragma GCC unroll 64
    for (std::size_t length = 0; length < N; ++length) {
        if (text[length] == u'\0') {
            return {text, length};
        }
    }
    return {text, N};
}

}  // namespace kestrel
