#pragma once

#include <cstdint>

#include "kestrel/expressions/SqlBinaryCondition.h"
#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/Value.h"
#include "kestrel/model/ValueVector.h"

namespace kestrel {

// What a membership test over no items at all is.
enum class EmptyList : std::uint8_t { MatchesNothing, MatchesEverything };

// The private comparison builder behind fields and function calls: how the right-hand side of a
// comparison is formed. `left` is the library's field or function call the comparison is made
// on; every condition made holds it (or, for a plain column, its relation and name).
namespace ExpressionsImpl {

// left op other: an element as it is, a plain value as a literal.
Ref<SqlCondition> Compare(SqlElement& left, Operator op, Value&& other);
// As Compare, but Null compares with `nullOp`.
Ref<SqlCondition> EqualityOrNull(SqlElement& left, Operator op, Operator nullOp, Value&& other);
// left op 'pattern', the client's wildcard "*" written as "%".
Ref<SqlCondition> Pattern(SqlElement& left, Operator op, const Value& other);
// left op (items), or left op subquery, or a constant condition for no items.
Ref<SqlCondition> Membership(SqlElement& left, Operator op, ValueVector&& items, EmptyList empty);

}  // namespace ExpressionsImpl

}  // namespace kestrel
