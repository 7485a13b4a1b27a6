#include "MatchesKeyword.h"

namespace marlin {

namespace {

// Only A to Z fold; bytes above 0x7F are compared as they are, whatever the locale.
unsigned char FoldAsciiLetter(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return (value >= 'A' && value <= 'Z') ? static_cast<unsigned char>(value - 'A' + 'a') : value;
}

}  // namespace

bool MatchesKeyword(const char* value, const char* keyword) {
    for (; *value != '\0' && *keyword != '\0'; ++value, ++keyword) {
        if (FoldAsciiLetter(*value) != FoldAsciiLetter(*keyword)) {
            return false;
        }
    }
    return true;
}

}  // namespace marlin
