#pragma once

#include <cstdint>
#include <memory>

#include "kestrel/model/PartRelease.h"
#include "kestrel/model/SqlJoinBuilder.h"
#include "kestrel/model/SqlRelation.h"

namespace kestrel {

// A join waiting for its ON condition. It never changes: every On makes a new join.
class SqlJoinBuilderImpl final : public SqlJoinBuilder {
  public:
    SqlJoinBuilderImpl(std::shared_ptr<SqlRelation>&& left, std::shared_ptr<SqlRelation>&& right,
                       std::int32_t joinType);

    Text TypeName() const override { return u"SqlJoinBuilderImpl"; }
    std::shared_ptr<SqlRelation> On(std::shared_ptr<SqlCondition> condition) override;
    void DetachParts(ObjectParts& parts) override {
        parts.Add(std::move(left_));
        parts.Add(std::move(right_));
    }

  private:
    std::shared_ptr<SqlRelation> left_;
    std::shared_ptr<SqlRelation> right_;
    std::int32_t joinType_;
};

}  // namespace kestrel
