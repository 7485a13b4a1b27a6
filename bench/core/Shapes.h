#pragma once

#include <memory>

#include "kestrel/KestrelCore.h"

namespace kestrel::bench {

// The statement a typical program writes:
// SELECT o.Id, c.Name FROM (Orders o LEFT JOIN Customers c ON o.CustomerId = c.Id)
// WHERE c.Country = 'NL' AND o.Status IN ('open', 'held')
std::shared_ptr<SqlElement> TypicalStatement();

// `links` conditions joined by AND, each link one new node over one shared comparison.
std::shared_ptr<SqlElement> AndChain(int links);
// As AndChain, but each link also makes its own comparison T.A = i (four nodes a link).
std::shared_ptr<SqlElement> FreshAndChain(int links);
// `depth` queries each selecting * from the one inside it, aliased q.
std::shared_ptr<SqlElement> NestedDerivedTables(int depth);
// T.A IN (0, 1, ..., count - 1).
std::shared_ptr<SqlElement> InList(int count);

}  // namespace kestrel::bench
