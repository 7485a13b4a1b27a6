#pragma once

#include <string>

namespace kestrel::bench {

// The floor every figure of the typical statement reads against: its text appended by hand from
// its parts into a UTF-16 string, the length known before anything is written. It depends on no
// core, so the same code serves the earlier one in scripts/bench.sh --baseline.
std::u16string HandWrittenTypical();

}  // namespace kestrel::bench
