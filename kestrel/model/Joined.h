#pragma once

#include <initializer_list>
#include <string_view>

#include "kestrel/model/Text.h"

namespace kestrel {

// The pieces one after another, in one allocation.
inline Text Joined(std::initializer_list<std::u16string_view> pieces) {
    std::size_t size = 0;
    for (std::u16string_view piece : pieces) {
        size += piece.size();
    }
    Text text;
    text.reserve(size);
    for (std::u16string_view piece : pieces) {
        text.append(piece);
    }
    return text;
}

}  // namespace kestrel
