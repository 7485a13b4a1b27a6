#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "kestrel/KestrelCore.h"

namespace kestrel::fuzz {

// A broken promise of the library: print what was expected and what came, then stop the run so
// that libFuzzer keeps the input.
[[noreturn]] inline void Fail(const std::string& what, const Text& expected, const Text& actual) {
    // Texts of deep trees run to megabytes: their starts tell enough.
    const auto start = [](const Text& text) {
        constexpr std::size_t kShown = 400;
        return ToUtf8(text.substr(0, kShown)) +
               (text.size() > kShown ? " ... (" + std::to_string(text.size()) + " units)" : "");
    };
    std::fprintf(stderr, "\n*** %s\n    expected: %s\n    actual:   %s\n", what.c_str(),
                 start(expected).c_str(), start(actual).c_str());
    std::abort();
}

// The text of one of the library's elements.
inline Text RenderedText(const Ref<SqlElement>& element) {
    return element->ToSql();
}

inline void ExpectText(const std::string& what, const Text& expected, const Text& actual) {
    if (expected != actual) {
        Fail(what, expected, actual);
    }
}

// The text of a whole number, written here without the library.
inline Text DecimalDigits(long long number) {
    const std::string digits = std::to_string(number);
    return Text(digits.begin(), digits.end());
}

inline Text Narrowed(const std::string& ascii) {
    return Text(ascii.begin(), ascii.end());
}

// Every single quote doubled, the whole between single quotes.
inline Text Quoted(const Text& text) {
    Text quoted = u"'";
    for (char16_t unit : text) {
        quoted += unit;
        if (unit == u'\'') {
            quoted += u'\'';
        }
    }
    return quoted + u"'";
}

// UTF-16 text of up to `maxUnits` code units, two input bytes each, unpaired surrogates included.
inline Text ConsumeText(FuzzedDataProvider& input, std::size_t maxUnits) {
    const std::size_t units = input.ConsumeIntegralInRange<std::size_t>(0, maxUnits);
    Text text;
    for (std::size_t i = 0; i < units && input.remaining_bytes() > 0; ++i) {
        text += static_cast<char16_t>(input.ConsumeIntegral<std::uint16_t>());
    }
    return text;
}

}  // namespace kestrel::fuzz
