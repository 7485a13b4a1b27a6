#pragma once

#include <memory>

#include "kestrel/model/SqlCondition.h"
#include "kestrel/render/Node.h"

namespace kestrel {

// left operator right, with one space on each side of the operator and no parentheses.
class SqlBinaryCondition final : public Node, public SqlCondition {
  public:
    SqlBinaryCondition(std::shared_ptr<SqlElement> left, Text op,
                       std::shared_ptr<SqlElement> right);

    Text TypeName() const override { return u"SqlBinaryCondition"; }
    void WriteSql(SqlWriter& writer) override;
    std::shared_ptr<SqlCondition> And(std::shared_ptr<SqlCondition> other) override;
    std::shared_ptr<SqlCondition> Or(std::shared_ptr<SqlCondition> other) override;
    void DetachParts(ObjectParts& parts) override;

  private:
    std::shared_ptr<SqlElement> left_;
    std::shared_ptr<SqlElement> right_;
    Text spacedOperator_;  // " op "
};

}  // namespace kestrel
