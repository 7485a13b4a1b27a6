// Prints the compiled text of every round-trip statement in both placeholder styles, one a line,
// for the T-SQL check.
#include <iostream>

#include "Statements.h"
#include "kestrel/KestrelCore.h"
#include "kestrel/entry/SingletonsMod.h"

int main() {
    using namespace kestrel;
    for (const roundtrip::Statement& statement : roundtrip::Statements()) {
        const Ref<SqlElement> element = statement.build();
        for (const Placeholders style : {Placeholders::Positional, Placeholders::Numbered}) {
            std::cout << ToUtf8(SqlStaticInstance()->Compile(element, style)->Text()) << '\n';
        }
    }
    return 0;
}
