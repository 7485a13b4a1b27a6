#include "SafeAppName.h"

namespace marlin {

namespace {

bool IsControl(char16_t unit) {
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F);
}

// U+202A to U+202E (embeddings, overrides, their end) and U+2066 to U+2069 (isolates).
bool IsBidirectionalFormatting(char16_t unit) {
    return (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069);
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

}  // namespace

std::u16string SafeAppName(std::u16string_view reported) {
    std::u16string name;
    for (char16_t unit : reported) {
        if (!IsControl(unit) && !IsBidirectionalFormatting(unit)) {
            name += unit;
        }
    }
    if (name.size() > kShownAppNameUnits) {
        std::size_t kept = kShownAppNameUnits - 1;
        if (IsHighSurrogate(name[kept - 1])) {
            --kept;
        }
        name.resize(kept);
        name += u'\u2026';
    }
    return name;
}

}  // namespace marlin
