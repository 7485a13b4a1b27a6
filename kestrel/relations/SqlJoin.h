#pragma once

#include <cstdint>
#include <memory>

#include "kestrel/model/PartRelease.h"
#include "kestrel/model/SqlCondition.h"
#include "kestrel/relations/RelationForwarding.h"

namespace kestrel {

// Two relations joined ON a condition. Only its alias changes after it is made.
class SqlJoin final : public RelationForwarding {
  public:
    SqlJoin(std::shared_ptr<SqlRelation>&& left, std::shared_ptr<SqlRelation>&& right,
            std::int32_t joinType, std::shared_ptr<SqlCondition>&& condition);

    Text TypeName() const override { return u"SqlJoin"; }
    void WriteSql(SqlWriter& writer) override;
    void ContinueSql(SqlWriter& writer, std::uint32_t step) override;

    Text Alias() override { return alias_; }
    // Empty: the fields of an unaliased join go unqualified.
    Text Name() override { return {}; }
    std::shared_ptr<SqlRelation> As(Text alias) override;
    std::u16string_view Qualifier(Text& scratch) override;

    void DetachParts(ObjectParts& parts) override {
        parts.Add(std::move(left_));
        parts.Add(std::move(right_));
        parts.Add(std::move(condition_));
    }

  private:
    std::shared_ptr<SqlRelation> left_;
    std::shared_ptr<SqlRelation> right_;
    std::shared_ptr<SqlCondition> condition_;
    std::int32_t joinType_;
    Text alias_;
};

}  // namespace kestrel
