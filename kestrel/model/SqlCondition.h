#pragma once

#include "kestrel/model/SqlElement.h"

namespace kestrel {

// A truth-valued element.
class SqlCondition : public SqlElement {
  public:
    virtual Ref<SqlCondition> And(Ref<SqlCondition> other) = 0;
    virtual Ref<SqlCondition> Or(Ref<SqlCondition> other) = 0;

  protected:
    SqlCondition() noexcept = default;
    explicit SqlCondition(Kind kind) noexcept : SqlElement(kind) {}
};

template <>
struct InterfaceOf<SqlCondition> {
    static constexpr Interface value = Interface::Condition;
};

}  // namespace kestrel
