#pragma once

#include <memory>

#include "kestrel/model/PartRelease.h"
#include "kestrel/model/SqlCondition.h"
#include "kestrel/render/Node.h"

namespace kestrel {

// One element in parentheses.
class Grouping final : public Node, public SqlCondition {
  public:
    explicit Grouping(std::shared_ptr<SqlElement>&& element);

    Text TypeName() const override { return u"Grouping"; }
    void WriteSql(SqlWriter& writer) override;
    void ContinueSql(SqlWriter& writer, std::uint32_t step) override;
    std::shared_ptr<SqlCondition> And(std::shared_ptr<SqlCondition> other) override;
    std::shared_ptr<SqlCondition> Or(std::shared_ptr<SqlCondition> other) override;
    void DetachParts(ObjectParts& parts) override { parts.Add(std::move(element_)); }

  private:
    std::shared_ptr<SqlElement> element_;
};

}  // namespace kestrel
