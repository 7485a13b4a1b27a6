#pragma once

#include <memory>

#include "kestrel/model/SqlCondition.h"

namespace kestrel {

// And and Or, the same on every condition class of the library. Neither changes its operands.
// An `other` that is present but no element raises TypeMismatchError at once; a missing one is
// accepted and fails when the result renders.

// this AND other, without parentheses.
std::shared_ptr<SqlCondition> CombineAnd(std::shared_ptr<SqlCondition> self,
                                         std::shared_ptr<SqlCondition> other);
// (this OR other): one pair of parentheses around the whole.
std::shared_ptr<SqlCondition> CombineOr(std::shared_ptr<SqlCondition> self,
                                        std::shared_ptr<SqlCondition> other);

}  // namespace kestrel
