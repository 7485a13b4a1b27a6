#include "ReplaceAll.h"

namespace marlin {

std::u16string ReplaceAll(std::u16string text, const std::u16string& token,
                          const std::u16string& replacement) {
    if (token.empty()) {
        return text;
    }
    std::size_t position = text.find(token);
    if (position == std::u16string::npos) {
        return text;
    }
    // Built into a second string: replacing in place shifts the whole tail on every token,
    // which is quadratic in the number of tokens.
    std::u16string replaced;
    replaced.reserve(text.size());
    std::size_t copied = 0;
    do {
        replaced.append(text, copied, position - copied);
        replaced += replacement;
        copied = position + token.size();
        position = text.find(token, copied);
    } while (position != std::u16string::npos);
    replaced.append(text, copied);
    return replaced;
}

}  // namespace marlin
