#pragma once

#include "kestrel/model/ValueVector.h"

namespace kestrel {

// The rules SQL Server keeps on what a query's clauses hold, checked where the query is written
// for its place. Each refusal is an InvalidCallError naming the rule. An item of the caller's own
// text or a client's object is taken as the server may read it: never refused.
namespace QueryRules {

// ORDER BY names each column or expression once (Msg 169); with DISTINCT, it orders only by what
// the select list holds (Msg 145).
void CheckOrderBy(const ValueVector& orderBy, const ValueVector& fields, bool distinct);
// A derived table names every column, each once (Msgs 8155, 8156): a function call needs an alias.
void CheckDerivedColumns(const ValueVector& fields);

}  // namespace QueryRules

}  // namespace kestrel
