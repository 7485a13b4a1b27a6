// Prints the compiled text of every round-trip statement in both placeholder styles, one a line,
// for the T-SQL check.
#include <iostream>
#include <vector>

#include "Statements.h"
#include "kestrel/KestrelCore.h"
#include "kestrel/entry/SingletonsMod.h"

int main() {
    using namespace kestrel;
    std::vector<roundtrip::Statement> statements = roundtrip::Statements();
    for (roundtrip::Statement& write : roundtrip::Writes()) {
        statements.push_back(std::move(write));
    }
    for (const roundtrip::Statement& statement : statements) {
        const Ref<SqlElement> element = statement.build();
        for (const Placeholders style : {Placeholders::Positional, Placeholders::Numbered}) {
            std::cout << ToUtf8(SqlStaticInstance()->Compile(element, style)->Text()) << '\n';
        }
    }
    return 0;
}
