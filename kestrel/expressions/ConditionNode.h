#pragma once

#include "kestrel/model/SqlCondition.h"

namespace kestrel {

// A condition of the library. And and Or are the same on every one, and neither changes its
// operands. An `other` that is present but no element raises TypeMismatchError at once; a missing
// one is accepted and fails when the result renders.
class ConditionNode : public SqlCondition {
  public:
    Text ToSql() final;
    // this AND other, without parentheses.
    Ref<SqlCondition> And(Ref<SqlCondition> other) final;
    // (this OR other): one pair of parentheses around the whole.
    Ref<SqlCondition> Or(Ref<SqlCondition> other) final;

  protected:
    explicit ConditionNode(Kind kind) noexcept : SqlCondition(kind) {}
};

}  // namespace kestrel
