#pragma once

#include <cstdint>

#include "kestrel/model/Value.h"
#include "kestrel/model/ValueArray.h"
#include "kestrel/model/ValueList.h"

namespace kestrel {

// Turning argument arrays into lists, and joining texts.
namespace Utils {

// Accepts an array of arguments, an array whose only element is a Collection of them, or an
// array whose only element is an array of Variant holding them.
Ref<ValueList> ToArgumentList(const Value& origList);
// The items ToArgumentList makes of a one-element array holding `arguments` (the form in which a
// field's In and a relation's Select pass their caller's list on), without copying them.
ValueVector ArgumentsOf(ValueArray&& arguments);
// Every element in storage order (first index fastest), each one item.
Ref<ValueList> ArrayToList(const ValueArray& array);
// Elements of the first dimension, in 32-bit arithmetic (OverflowError when it does not fit).
std::int32_t ArraySize(const Value& arr);
// The separator goes before an item exactly when the text built so far is non-empty.
Text JoinList(const ValueList& list, const Text& separator);

}  // namespace Utils

}  // namespace kestrel
