// Builds random statements and prints, for each, what the library writes of it: its ToSql text
// (for the trees without an original operation's unsound form) and its compiled text in each
// style, or the error each raised. check_generated.py reads the lines and checks every text.
//
//   kestrel_generate_statements [--seed N] [--sets N] [--steps N]
//
// Each set of trees is built in 3 to 2 * steps calls (16 by default).
//
// One record a line, its fields separated by tabs:
//   R  tree  recipe                          the calls that build the tree, "; " between them
//   S  tree  text                            its ToSql text whatever forms it holds, or "": what
//                                             the values are, to tell the client's mistakes apart
//   T  tree  form  values  distinct  text    a text; values: the compiled values' count;
//                                             distinct: as many as the text may carry, for
//                                             style 1 its values told apart by kind and content
//                                             and no more than the tree holds (each node's once)
//   E  tree  form  number  description       the error the form raised
//   B  number  description  recipe           a call that raised anything but error 5
// The recipe of a tree comes before its texts, and each line is flushed, so that a crash shows
// which tree it was.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "RandomTrees.h"
#include "kestrel/KestrelCore.h"

namespace {

using namespace kestrel;

// The library's texts carry no tab or line break unless a name does, and the builder's names
// have none; a broken text still reaches the check as one line.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

// Numbered, equal values are one parameter however often and wherever they stand: a value
// written twice as two parameters shows as two equal values.
int DistinctContents(const std::vector<Value>& values) {
    int distinct = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        bool seen = false;
        for (std::size_t j = 0; j < i && !seen; ++j) {
            seen = SameContent(values[i], values[j]);
        }
        distinct += seen ? 0 : 1;
    }
    return distinct;
}

void Report(int tree, const char* form, const std::function<Ref<SqlStatement>()>& render,
            int distinct) {
    try {
        const Ref<SqlStatement> statement = render();
        if (std::string(form) == "Compile 1") {
            distinct = std::min(distinct, DistinctContents(statement->Values()));
        }
        std::cout << "T\t" << tree << '\t' << form << '\t' << statement->Count() << '\t' << distinct
                  << '\t' << OneLine(ToUtf8(statement->Text())) << std::endl;
    } catch (const KestrelError& error) {
        std::cout << "E\t" << tree << '\t' << form << '\t' << error.Number() << '\t'
                  << OneLine(ToUtf8(error.Description())) << std::endl;
    } catch (const std::exception& error) {
        std::cout << "E\t" << tree << '\t' << form << "\t-1\t" << OneLine(error.what())
                  << std::endl;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 1;
    int sets = 1000;
    int steps = 16;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const long long number = std::stoll(argv[i + 1]);
        if (option == "--seed") {
            seed = static_cast<std::uint64_t>(number);
        } else if (option == "--sets") {
            sets = static_cast<int>(number);
        } else if (option == "--steps") {
            steps = static_cast<int>(number);
        } else {
            std::cerr << "unknown option " << option << '\n';
            return 2;
        }
    }
    const Ref<SQLStatic> sql = MakeRef<Singletons>()->SQL();
    grammar::RandomTrees trees(seed);
    int tree = 0;
    for (int set = 0; set < sets; ++set) {
        // From a few calls, whose failures are the easiest to read, to twice the number asked.
        const std::vector<int> roots = trees.Grow(3 + set % (2 * steps));
        for (const grammar::BuildFailure& failure : trees.Failures()) {
            std::cout << "B\t" << failure.number << '\t' << OneLine(failure.description) << '\t'
                      << OneLine(failure.call) << std::endl;
        }
        for (const int root : roots) {
            ++tree;
            const Ref<SqlElement> element = As<SqlElement>(trees.At(root).object);
            const int distinct = trees.DistinctValues(root);
            std::cout << "R\t" << tree << '\t' << OneLine(trees.Recipe(root)) << std::endl;
            std::string literal;
            try {
                literal = OneLine(ToUtf8(element->ToSql()));
            } catch (const KestrelError&) {
            }
            std::cout << "S\t" << tree << '\t' << literal << std::endl;
            if (trees.Sound(root)) {
                Report(
                    tree, "ToSql",
                    [&] { return MakeRef<SqlStatement>(element->ToSql(), std::vector<Value>{}); },
                    0);
            }
            for (const int style : {0, 1, 2}) {
                const std::string form = "Compile " + std::to_string(style);
                Report(
                    tree, form.c_str(),
                    [&] { return sql->Compile(element, static_cast<Placeholders>(style)); },
                    distinct);
            }
        }
    }
    return 0;
}
