#pragma once

#include <cstdint>

#include "kestrel/model/SqlCondition.h"
#include "kestrel/relations/RelationNode.h"
#include "kestrel/relations/RelationOperations.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

// Two relations joined ON a condition. Only its alias changes after it is made.
class SqlJoin final : public RelationNode {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept { return object.GetKind() == Kind::Join; }
    SqlJoin(Ref<SqlRelation> left, Ref<SqlRelation> right, std::int32_t joinType,
            Ref<SqlCondition> condition, JoinStyle style = JoinStyle::ByType) noexcept
        : RelationNode(Kind::Join),
          left_(std::move(left)),
          right_(std::move(right)),
          condition_(std::move(condition)),
          joinType_(joinType),
          style_(style) {}

    // Its parts and how it joins them, for the walks that look into a tree.
    const Ref<SqlRelation>& Left() const noexcept { return left_; }
    const Ref<SqlRelation>& Right() const noexcept { return right_; }
    const SqlCondition* Condition() const noexcept { return condition_.get(); }
    // Whether it keeps rows of one side that the other does not match: LEFT, RIGHT, FULL,
    // OUTER APPLY.
    bool Outer() const noexcept {
        return style_ == JoinStyle::Right || style_ == JoinStyle::Full ||
               style_ == JoinStyle::OuterApply ||
               (style_ == JoinStyle::ByType && joinType_ == LeftJoin);
    }

    // Empty: the fields of an unaliased join go unqualified.
    Text Name() override { return {}; }

  private:
    void Describe(SqlWriter& out) const override;
    // Written for its places (kPlaced) or as the original operations always wrote it.
    template <bool kPlaced>
    void DescribeAt(SqlWriter& out, Place here) const;

    Ref<SqlRelation> left_;
    Ref<SqlRelation> right_;
    Ref<SqlCondition> condition_;
    std::int32_t joinType_;
    JoinStyle style_;  // a CROSS JOIN has no condition
};

}  // namespace kestrel
