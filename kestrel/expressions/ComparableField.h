#pragma once

#include <memory>

#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/Value.h"
#include "kestrel/model/ValueArray.h"

namespace kestrel {

class ExpressionsImpl;

// What a column and a function call share as fields: the ten comparisons, each made by a new
// comparison builder over this very object as the left-hand element, so a condition renders the
// field through the field's own text, AS clause included.
class ComparableField : public SqlElement, public SqlField {
  public:
    std::shared_ptr<SqlCondition> Eq(Value other) final;
    std::shared_ptr<SqlCondition> NotEq(Value other) final;
    std::shared_ptr<SqlCondition> Lt(Value other) final;
    std::shared_ptr<SqlCondition> Gt(Value other) final;
    std::shared_ptr<SqlCondition> Lte(Value other) final;
    std::shared_ptr<SqlCondition> Gte(Value other) final;
    std::shared_ptr<SqlCondition> Like(Value other) final;
    std::shared_ptr<SqlCondition> NotLike(Value other) final;
    // The caller's variable argument list is passed on as the one element of a further one.
    std::shared_ptr<SqlCondition> In(ValueArray list) final;
    std::shared_ptr<SqlCondition> NotIn(ValueArray list) final;

  private:
    std::shared_ptr<ExpressionsImpl> Builder();
};

}  // namespace kestrel
