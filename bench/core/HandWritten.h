#pragma once

#include <string>

namespace kestrel::bench {

// The floor every figure of the typical statement reads against: its text appended by hand from
// its parts into a UTF-16 string, the length known before anything is written. It depends on no
// core, so the same code serves the earlier one in scripts/bench.sh --baseline.
std::u16string HandWrittenTypical();

// The typical statement's names and values as a program that reads them at run time has them:
// from memory the compiler cannot see into, their lengths unknown until then.
struct TypicalParts {
    std::u16string orders, o, customers, c, id, name, customerId, country, status;
    std::u16string nl, open, held;  // the values, written as string literals
};
TypicalParts ReadTypicalParts();

// The second floor: the same text appended by hand from those parts, its keywords the program's
// own, the length added up and the quotes counted at run time before anything is written.
std::u16string HandWrittenTypical(const TypicalParts& parts);

}  // namespace kestrel::bench
