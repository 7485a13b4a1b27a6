#pragma once

#include "kestrel/expressions/ElementNode.h"
#include "kestrel/model/Value.h"

namespace kestrel {

// One plain value written as an SQL literal.
class SqlLiteral final : public ElementNode {
  public:
    // Refuses an object reference, the null reference included (InvalidCallError, source
    // "SqlLiteral").
    explicit SqlLiteral(Value v);

  private:
    void Describe(SqlWriter& out) const override;

    Value value_;
};

}  // namespace kestrel
