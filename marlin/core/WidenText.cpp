#include "WidenText.h"

namespace marlin {

std::u16string WidenText(const char* text) {
    std::u16string wide;
    if (text == nullptr) {
        return wide;
    }
    for (const char* byte = text; *byte != '\0'; ++byte) {
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*byte)));
    }
    return wide;
}

}  // namespace marlin
