#pragma once

#include <memory>

#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/Value.h"
#include "kestrel/model/ValueArray.h"

namespace kestrel {

// The ten comparisons of a field or function call, each through a new comparison builder over
// the caller itself as the left-hand element.
class FieldComparisons {
  public:
    explicit FieldComparisons(std::shared_ptr<SqlElement> left) : left_(std::move(left)) {}

    std::shared_ptr<SqlCondition> Eq(Value other);
    std::shared_ptr<SqlCondition> NotEq(Value other);
    std::shared_ptr<SqlCondition> Lt(Value other);
    std::shared_ptr<SqlCondition> Gt(Value other);
    std::shared_ptr<SqlCondition> Lte(Value other);
    std::shared_ptr<SqlCondition> Gte(Value other);
    std::shared_ptr<SqlCondition> Like(Value other);
    std::shared_ptr<SqlCondition> NotLike(Value other);
    // The caller's variable argument list is passed on as the one element of a further one.
    std::shared_ptr<SqlCondition> In(ValueArray list);
    std::shared_ptr<SqlCondition> NotIn(ValueArray list);

  private:
    std::shared_ptr<SqlElement> left_;
};

}  // namespace kestrel
