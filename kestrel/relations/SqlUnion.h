#pragma once

#include "kestrel/relations/RelationNode.h"
#include "kestrel/relations/RelationOperations.h"

namespace kestrel {

// UNION or UNION ALL of two relations. It has no name, so its fields need it aliased.
class SqlUnion final : public RelationNode {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept { return object.GetKind() == Kind::Union; }
    SqlUnion(Ref<SqlRelation> left, Ref<SqlRelation> right, UnionKind kind) noexcept
        : RelationNode(Kind::Union),
          left_(std::move(left)),
          right_(std::move(right)),
          kind_(kind) {}

    // Always raises, aliased or not.
    Text Name() override;
    std::u16string_view Qualifier(Text&) override { return AliasOrNameError(); }

    // The operand whose select list names the columns.
    const Ref<SqlRelation>& Left() const noexcept { return left_; }
    const Ref<SqlRelation>& Right() const noexcept { return right_; }
    UnionKind Operation() const noexcept { return kind_; }

  private:
    void Describe(SqlWriter& out) const override;

    Ref<SqlRelation> left_;
    Ref<SqlRelation> right_;
    UnionKind kind_;
};

}  // namespace kestrel
