#pragma once

#include "kestrel/model/Object.h"

namespace kestrel {

class SqlCondition;
class SqlRelation;

// A join that still waits for its ON condition.
class SqlJoinBuilder : public Object {
  public:
    virtual Ref<SqlRelation> On(Ref<SqlCondition> condition) = 0;

  protected:
    SqlJoinBuilder() noexcept = default;
    explicit SqlJoinBuilder(Kind kind) noexcept : Object(kind) {}
};

template <>
struct InterfaceOf<SqlJoinBuilder> {
    static constexpr Interface value = Interface::JoinBuilder;
};

}  // namespace kestrel
