#pragma once

#include <memory>

#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlElement.h"

namespace kestrel {

// And and Or, the same on every condition class of the library. Neither changes its operands.
// An `other` that is present but no element raises TypeMismatchError at once; a missing one is
// accepted and fails when the result renders. `self` is the library's condition itself, as the
// element it already is.

// this AND other, without parentheses.
std::shared_ptr<SqlCondition> CombineAnd(std::shared_ptr<SqlElement>&& self,
                                         std::shared_ptr<SqlCondition> other);
// (this OR other): one pair of parentheses around the whole.
std::shared_ptr<SqlCondition> CombineOr(std::shared_ptr<SqlElement>&& self,
                                        std::shared_ptr<SqlCondition> other);

}  // namespace kestrel
