#pragma once

#include <memory>

#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/Value.h"
#include "kestrel/model/ValueArray.h"
#include "kestrel/render/Node.h"

namespace kestrel {

// What a column and a function call share as fields: the ten comparisons, each made by the
// comparison builder's rules over this very object as the left-hand element, so a condition
// renders the field through the field's own text, AS clause included.
class ComparableField : public Node, public SqlField {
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

  protected:
    ComparableField() noexcept : Node(NodeRole::Field) {}

  private:
    std::shared_ptr<SqlElement> Self() { return SharedFromThis<SqlElement>(this); }
};

}  // namespace kestrel
