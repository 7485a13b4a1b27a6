#pragma once

namespace marlin {

// True when one text begins the other, ASCII letters compared without regard to case. An
// empty value matches every keyword.
bool MatchesKeyword(const char* value, const char* keyword);

}  // namespace marlin
