#pragma once

#include <cstdint>

#include "kestrel/model/SqlJoinBuilder.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/relations/RelationOperations.h"

namespace kestrel {

// A join waiting for its ON condition. It never changes: every On makes a new join.
class SqlJoinBuilderImpl final : public SqlJoinBuilder {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::JoinBuilder;
    }
    SqlJoinBuilderImpl(Ref<SqlRelation> left, Ref<SqlRelation> right, std::int32_t joinType,
                       JoinStyle style = JoinStyle::ByType) noexcept
        : SqlJoinBuilder(Kind::JoinBuilder),
          left_(std::move(left)),
          right_(std::move(right)),
          joinType_(joinType),
          style_(style) {}

    Ref<SqlRelation> On(Ref<SqlCondition> condition) override;

  private:
    Ref<SqlRelation> left_;
    Ref<SqlRelation> right_;
    std::int32_t joinType_;
    JoinStyle style_;
};

}  // namespace kestrel
