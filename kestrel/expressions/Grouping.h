#pragma once

#include <memory>

#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlElement.h"

namespace kestrel {

// One element in parentheses.
class Grouping final : public SqlElement, public SqlCondition {
  public:
    explicit Grouping(std::shared_ptr<SqlElement> element);
    ~Grouping() override;

    Text TypeName() const override { return u"Grouping"; }
    Text ToSql() override;
    void WriteSql(SqlWriter& writer) override;
    std::shared_ptr<SqlCondition> And(std::shared_ptr<SqlCondition> other) override;
    std::shared_ptr<SqlCondition> Or(std::shared_ptr<SqlCondition> other) override;
    void DetachParts(ObjectParts& parts) override;

  private:
    std::shared_ptr<SqlElement> element_;
};

}  // namespace kestrel
