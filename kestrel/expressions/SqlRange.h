#pragma once

#include "kestrel/expressions/ConditionNode.h"
#include "kestrel/model/Value.h"

namespace kestrel {

// «left BETWEEN low AND high», or NOT BETWEEN. Each bound is an element or a plain value written
// as its literal. Clients see it as a SqlBinaryCondition (a comparison).
class SqlRange final : public ConditionNode {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept { return object.GetKind() == Kind::Range; }
    // Refuses a bound that is an object but no element (TypeMismatchError), or that cannot be a
    // literal (as a comparison does).
    SqlRange(Ref<SqlElement> left, Value low, Value high, bool negated);

    // Its parts, for the walks that look into a condition.
    const SqlElement* Left() const noexcept { return left_.get(); }
    const Value& Low() const noexcept { return low_; }
    const Value& High() const noexcept { return high_; }

  private:
    void Describe(SqlWriter& out) const override;

    Ref<SqlElement> left_;
    Value low_;
    Value high_;
    bool negated_;
};

}  // namespace kestrel
