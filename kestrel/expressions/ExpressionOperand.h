#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "kestrel/model/Object.h"
#include "kestrel/model/Value.h"

namespace kestrel {

class SqlWriter;
enum class Place : std::uint8_t;

// What Null means where an operand stands: nothing SQL could use (an arithmetic operand, a
// CASE's input or a simple CASE's WHEN value, a CAST's expression: the result is always NULL or
// never matches), or a value of its own (a CASE's result: THEN NULL).
enum class NullOperand : std::uint8_t { Refused, Allowed };

// An operand of an expression as it is kept: the library's or a client's element as an element,
// a plain value as its literal. `word` names the operation in the refusals: Nothing raises
// ObjectNotSetError, an object that is no element or an array TypeMismatchError, a relation
// InvalidCallError (a query's text is no scalar value), Null InvalidUseOfNullError where it is
// refused.
Value ExpressionOperand(Value operand, std::u16string_view word, NullOperand null);

// The operand written at `place`: an element as a part, a value as its literal.
void DescribeOperand(SqlWriter& out, const Value& operand, Place place);

// How deep CASE expressions nest within `operand`: through the library's expressions, calls and
// conditions, as far as is worth looking (a part deeper than that, or a client's, counts as
// none).
std::uint8_t CaseLevelOf(const Object* operand);
inline std::uint8_t CaseLevelOf(const Value& operand) {
    return CaseLevelOf(operand.ObjectPointer());
}

// The alias of one of those expressions (empty when it has none); `expression` must be one.
std::u16string_view ExpressionAlias(const Object& expression);
// Whether two of those expressions write the same expression (an alias aside): the same
// operation over parts that `same` finds the same, equal values, the same type, style or
// collation.
using SamePart = std::function<bool(const Object*, const Object*)>;
bool SameExpressionWritten(const Object& a, const Object& b, const SamePart& same);
// Whether `object` is one of them.
inline bool IsExpression(const Object* object) noexcept {
    if (object == nullptr) {
        return false;
    }
    const Kind kind = object->GetKind();
    return kind == Kind::Arithmetic || kind == Kind::Case || kind == Kind::Conversion ||
           kind == Kind::Collation;
}

}  // namespace kestrel
