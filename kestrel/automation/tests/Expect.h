#pragma once

#include <cstdio>
#include <string>

// A minimal tally for the Windows test programs, which run under Wine where no test framework
// is installed: each check prints what failed, and the program's exit code is the failure count.
class Tally {
  public:
    bool Expect(bool ok, const std::string& what) {
        if (ok) {
            ++passed_;
        } else {
            ++failed_;
            std::printf("FAILED: %s\n", what.c_str());
            std::fflush(stdout);
        }
        return ok;
    }

    template <class A, class B>
    bool Equal(const A& actual, const B& expected, const std::string& what) {
        return Expect(actual == expected, what);
    }

    // Names the part that runs next, at once: a program that hangs shows how far it came.
    void Section(const char* name) const {
        std::printf("-- %s\n", name);
        std::fflush(stdout);
    }

    int Finish() const {
        std::printf("%d passed, %d failed\n", passed_, failed_);
        return failed_ == 0 ? 0 : 1;
    }

  private:
    int passed_ = 0;
    int failed_ = 0;
};

// UTF-16 text as UTF-8 for messages.
inline std::string Narrow(const std::wstring& text) {
    std::string result;
    for (wchar_t c : text) {
        result += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return result;
}
