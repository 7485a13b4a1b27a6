#pragma once

#include <cstdint>

namespace kestrel {

// How a compiled statement marks where each value goes.
enum class Placeholders : std::int32_t {
    Positional = 0,  // "?", as positional parameters take them
    Numbered = 1,    // "@p1", "@p2", ..., as a batch with named parameters takes them
    Inline = 2,      // no placeholders: each value written as its literal, for a caller that
                     // cannot send parameters
};

}  // namespace kestrel
