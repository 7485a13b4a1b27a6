#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace kestrel {

// Copies `size` characters. Most names, aliases, values and separators are a few characters:
// copied in a few moves, each within both texts, instead of by a call whose set-up costs more
// than the copy. (Inlined with a length known to be small, GCC warns about the wide moves of
// the branches that such a length never takes.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
inline void ShortCopy(char16_t* to, const char16_t* from, std::size_t size) noexcept {
    if (size > 16) {
        std::char_traits<char16_t>::copy(to, from, size);
    } else if (size >= 8) {
        char head[16];
        char tail[16];
        std::memcpy(head, from, 16);
        std::memcpy(tail, from + size - 8, 16);
        std::memcpy(to, head, 16);
        std::memcpy(to + size - 8, tail, 16);
    } else if (size >= 4) {
        std::uint64_t head;
        std::uint64_t tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + size - 4, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + size - 4, &tail, 8);
    } else if (size >= 2) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + size - 2, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + size - 2, &tail, 4);
    } else if (size == 1) {
        *to = *from;
    }
}
#pragma GCC diagnostic pop

}  // namespace kestrel
