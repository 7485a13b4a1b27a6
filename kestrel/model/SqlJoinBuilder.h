#pragma once

#include <memory>

#include "kestrel/model/Object.h"

namespace kestrel {

class SqlCondition;
class SqlRelation;

// A join that still waits for its ON condition.
class SqlJoinBuilder : public virtual Object {
  public:
    virtual std::shared_ptr<SqlRelation> On(std::shared_ptr<SqlCondition> condition) = 0;
};

}  // namespace kestrel
