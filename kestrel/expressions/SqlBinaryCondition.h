#pragma once

#include <memory>

#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlElement.h"

namespace kestrel {

// left operator right, with one space on each side of the operator and no parentheses.
class SqlBinaryCondition final : public SqlElement, public SqlCondition {
  public:
    SqlBinaryCondition(std::shared_ptr<SqlElement> left, Text op,
                       std::shared_ptr<SqlElement> right);
    ~SqlBinaryCondition() override;

    Text TypeName() const override { return u"SqlBinaryCondition"; }
    Text ToSql() override;
    void WriteSql(SqlWriter& writer) override;
    std::shared_ptr<SqlCondition> And(std::shared_ptr<SqlCondition> other) override;
    std::shared_ptr<SqlCondition> Or(std::shared_ptr<SqlCondition> other) override;
    void DetachParts(ObjectParts& parts) override;

  private:
    std::shared_ptr<SqlElement> left_;
    Text operator_;
    std::shared_ptr<SqlElement> right_;
};

}  // namespace kestrel
