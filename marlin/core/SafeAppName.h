#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace marlin {

// The longest name the "Files in Use" box shows, in UTF-16 code units, the ellipsis included.
inline constexpr std::size_t kShownAppNameUnits = 128;

// An application name that another process chose, made fit for a box the installer shows, often
// elevated: control characters, the bidirectional marks, embeddings, overrides and isolates,
// the line and paragraph separators, the zero-width and byte-order characters and unpaired
// surrogates are dropped, so that no name can reorder the box's text or forge lines of its own,
// and a longer name is cut to kShownAppNameUnits with "…" at the end, never inside a surrogate
// pair.
std::u16string SafeAppName(std::u16string_view reported);

}  // namespace marlin
