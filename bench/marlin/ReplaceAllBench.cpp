// Replaces every <P> in a text of N tokens, with the shipped ReplaceAll or with the in-place
// replacement it replaced, so that both can be timed or counted (callgrind) side by side.
// usage: marlin-replace-bench shipped|in-place|input TOKENS   prints the milliseconds taken
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/ReplaceAll.h"

namespace {

// The earlier ReplaceAll: each replacement shifts the whole rest of the text.
std::u16string ReplaceInPlace(std::u16string text, const std::u16string& token,
                              const std::u16string& replacement) {
    std::size_t position = 0;
    while ((position = text.find(token, position)) != std::u16string::npos) {
        text.replace(position, token.size(), replacement);
        position += replacement.size();
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: marlin-replace-bench shipped|in-place|input TOKENS\n", stderr);
        return 2;
    }
    const std::string how = argv[1];
    const long tokens = std::strtol(argv[2], nullptr, 10);
    std::u16string text;
    for (long i = 0; i < tokens; ++i) {
        text += u"line<P>";
    }
    const auto start = std::chrono::steady_clock::now();
    std::size_t length = text.size();
    if (how == "shipped") {
        length = marlin::ReplaceAll(std::move(text), u"<P>", u"\r\n").size();
    } else if (how == "in-place") {
        length = ReplaceInPlace(std::move(text), u"<P>", u"\r\n").size();
    } else if (how != "input") {
        return 2;
    }
    const auto stop = std::chrono::steady_clock::now();
    std::printf("%.1f %zu\n", std::chrono::duration<double, std::milli>(stop - start).count(),
                length);
    return 0;
}
