#pragma once

#include <memory>

#include "kestrel/KestrelCore.h"

namespace kestrel::bench {

// What holds a built tree. The shapes are also built against the core of an earlier revision
// (scripts/bench.sh --baseline), whose objects were held by std::shared_ptr.
#if __has_include("kestrel/model/Ref.h")
using Element = Ref<SqlElement>;
#else
using Element = std::shared_ptr<SqlElement>;
#endif

// The statement a typical program writes:
// SELECT o.Id, c.Name FROM (Orders o LEFT JOIN Customers c ON o.CustomerId = c.Id)
// WHERE c.Country = 'NL' AND o.Status IN ('open', 'held')
Element TypicalStatement();

// Whether the core has the query vocabulary (ORDER BY, GROUP BY, ...): the earlier
// revision of --baseline has not.
#if __has_include("kestrel/expressions/SqlOrdering.h")
#define KESTREL_BENCH_VOCABULARY 1
// The typical statement with a GROUP BY and an ORDER BY (the query vocabulary):
// SELECT o.Id, c.Name FROM (Orders o LEFT JOIN Customers c ON o.CustomerId = c.Id)
// WHERE c.Country = 'NL' AND o.Status IN ('open', 'held') GROUP BY o.Id, c.Name
// ORDER BY c.Name DESC, o.Id
Element OrderedStatement();
// The number of library objects each statement is built of, counted by hand from the builders
// in Shapes.cpp: what a per-node figure divides by.
inline constexpr int kTypicalNodes = 15;
inline constexpr int kOrderedNodes = 22;
// T.A IN (N'...', ...): one Unicode literal of `characters` characters listed `times` times, a
// text repeated with no part met again.
Element UnicodeListed(int characters, int times);
// T.A IN (...): one client element whose text has `characters` characters, listed `times` times.
Element ClientTextListed(int characters, int times);
// The statement to send of `tree`, its values as "?" parameters (SQL.Compile, style 0): the
// length of its text and the number of its values.
std::size_t Compiled(const Element& tree);
#endif

// `links` conditions joined by AND, each link one new node over one shared comparison.
Element AndChain(int links);
// As AndChain, but each link also makes its own comparison T.A = i (four nodes a link).
Element FreshAndChain(int links);
// `depth` queries each selecting * from the one inside it, aliased q.
Element NestedDerivedTables(int depth);
// T.A IN (0, 1, ..., count - 1).
Element InList(int count);
// T.A = 1 or'ed with itself `times` times: 2^times comparisons over `times` + 1 nodes, a text
// far past the longest a rendering may make once `times` reaches 30 or so.
Element SelfOred(int times);

}  // namespace kestrel::bench
