#include "ReplaceAll.h"

namespace marlin {

std::u16string ReplaceAll(std::u16string text, const std::u16string& token,
                          const std::u16string& replacement) {
    if (token.empty()) {
        return text;
    }
    std::size_t position = 0;
    while ((position = text.find(token, position)) != std::u16string::npos) {
        text.replace(position, token.size(), replacement);
        position += replacement.size();
    }
    return text;
}

}  // namespace marlin
