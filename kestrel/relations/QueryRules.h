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
// The same for a set operation as a derived table, whose first operand names the columns.
void CheckDerivedColumns(const Object& setOperation);
// A GROUP BY item holds a column, and neither an aggregate nor a subquery (Msgs 164, 144); an
// ORDER BY item holds a column or a subquery: one of values alone orders by nothing (Msg 408).
// Aggregates are known by their names (COUNT, SUM, ...).
void CheckGroupBy(const ValueVector& groupBy);
void CheckOrderByItems(const ValueVector& orderBy);
// A query as a value (an operand, an argument, an IN item) selects one column (Msg 116); the
// same for a set operation, whose first operand names the columns.
void CheckOneColumn(const ValueVector& fields);
void CheckOneColumn(const Object& setOperation);

// Whether a select list item adds nothing to the list: Null, Empty, an empty text.
bool AddsNothing(const Value& field) noexcept;
// The refusal of a select list that writes nothing.
[[noreturn]] void RefuseEmptySelectList();
// The refusal of an ORDER BY without TOP or OFFSET anywhere but at a statement's top.
[[noreturn]] void RefuseNestedOrderBy();

}  // namespace QueryRules

}  // namespace kestrel
