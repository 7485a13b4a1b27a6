#include "SafeAppName.h"

namespace marlin {

namespace {

bool IsControl(char16_t unit) {
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F);
}

// What can reorder the box's text, break its lines or hide inside a name without being seen:
// the bidirectional marks (U+061C, U+200E, U+200F), embeddings, overrides and their end
// (U+202A to U+202E) and isolates (U+2066 to U+2069); the line and paragraph separators (U+2028,
// U+2029); the zero-width space and joiners (U+200B to U+200D), the word joiner and the invisible
// operators (U+2060 to U+2064) and the byte-order mark (U+FEFF).
bool IsInvisibleFormatting(char16_t unit) {
    return unit == 0x061C || (unit >= 0x200B && unit <= 0x200F) ||
           (unit >= 0x2028 && unit <= 0x202E) || (unit >= 0x2060 && unit <= 0x2064) ||
           (unit >= 0x2066 && unit <= 0x2069) || unit == 0xFEFF;
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::u16string SafeAppName(std::u16string_view reported) {
    std::u16string name;
    for (std::size_t i = 0; i < reported.size(); ++i) {
        const char16_t unit = reported[i];
        if (IsHighSurrogate(unit)) {
            // A pair is kept whole; a half without its other half is no character at all.
            if (i + 1 < reported.size() && IsLowSurrogate(reported[i + 1])) {
                name += unit;
                name += reported[++i];
            }
        } else if (!IsLowSurrogate(unit) && !IsControl(unit) && !IsInvisibleFormatting(unit)) {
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
