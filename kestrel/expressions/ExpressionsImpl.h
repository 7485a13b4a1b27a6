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

// left op right, where right is an element (as an object) or a literal's value.
Ref<SqlCondition> Comparison(SqlElement& left, Operator op, Value&& right);
// left op other for an object: the library's element as it is, a client's as the element it
// answers for, anything else refused.
Ref<SqlCondition> CompareWithObject(SqlElement& left, Operator op, Value&& other);
[[noreturn]] void RefuseNull(Operator op);

// left op other: an element as it is, a plain value as a literal. Inline, like the next: most
// comparisons are with a plain value, made in one call.
inline Ref<SqlCondition> Compare(SqlElement& left, Operator op, Value&& other) {
    if (other.IsObject()) {
        return CompareWithObject(left, op, std::move(other));
    }
    if (other.IsNull()) {
        RefuseNull(op);
    }
    return Comparison(left, op, std::move(other));
}
// As Compare, but Null compares with `nullOp`.
inline Ref<SqlCondition> EqualityOrNull(SqlElement& left, Operator op, Operator nullOp,
                                        Value&& other) {
    if (other.IsNull()) {
        return Comparison(left, nullOp, std::move(other));
    }
    return Compare(left, op, std::move(other));
}
// left op 'pattern', the client's wildcard "*" written as "%".
Ref<SqlCondition> Pattern(SqlElement& left, Operator op, const Value& other);
// left op (items), or left op subquery, or a constant condition for no items.
Ref<SqlCondition> Membership(SqlElement& left, Operator op, ValueVector&& items, EmptyList empty);
// The same for InArray: a relation as the one item is a subquery, any other an item of the list
// (a relation among others a subquery of one value), each written for its place.
Ref<SqlCondition> ArrayMembership(SqlElement& left, Operator op, ValueVector&& items,
                                  EmptyList empty);

}  // namespace ExpressionsImpl

}  // namespace kestrel
