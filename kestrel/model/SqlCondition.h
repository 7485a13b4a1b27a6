#pragma once

#include <memory>

#include "kestrel/model/Object.h"

namespace kestrel {

// A truth-valued element.
class SqlCondition : public virtual Object {
  public:
    virtual std::shared_ptr<SqlCondition> And(std::shared_ptr<SqlCondition> other) = 0;
    virtual std::shared_ptr<SqlCondition> Or(std::shared_ptr<SqlCondition> other) = 0;
};

}  // namespace kestrel
