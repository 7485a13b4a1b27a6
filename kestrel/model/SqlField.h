#pragma once

#include <memory>

#include "kestrel/model/Object.h"
#include "kestrel/model/Value.h"
#include "kestrel/model/ValueArray.h"

namespace kestrel {

class SqlCondition;

// A column or expression that can be compared and aliased.
class SqlField : public virtual Object {
  public:
    virtual std::shared_ptr<SqlField> As(Text alias) = 0;
    virtual std::shared_ptr<SqlCondition> Eq(Value other) = 0;
    virtual std::shared_ptr<SqlCondition> NotEq(Value other) = 0;
    virtual std::shared_ptr<SqlCondition> Lt(Value other) = 0;
    virtual std::shared_ptr<SqlCondition> Gt(Value other) = 0;
    virtual std::shared_ptr<SqlCondition> Lte(Value other) = 0;
    virtual std::shared_ptr<SqlCondition> Gte(Value other) = 0;
    virtual std::shared_ptr<SqlCondition> Like(Value other) = 0;
    virtual std::shared_ptr<SqlCondition> NotLike(Value other) = 0;
    // The variable argument list arrives as one array, lower bound 0: In({1, 2, 3}).
    virtual std::shared_ptr<SqlCondition> In(ValueArray list) = 0;
    virtual std::shared_ptr<SqlCondition> NotIn(ValueArray list) = 0;
};

}  // namespace kestrel
