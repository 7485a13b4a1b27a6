#pragma once

#include <memory>

#include "kestrel/model/SqlRelation.h"

namespace kestrel {

// The six relation operations that give the same kind of result for every relation, over the
// relation it serves; every object it makes refers to the served relation, never to the base.
// The library's own relations apply the same operations without it.
class SqlRelationBase final : public SqlRelation {
  public:
    explicit SqlRelationBase(std::shared_ptr<SqlRelation> relation)
        : relation_(std::move(relation)) {}

    Text TypeName() const override { return u"SqlRelationBase"; }

    std::shared_ptr<SqlRelation> Where(std::shared_ptr<SqlCondition> condition) override;
    std::shared_ptr<SqlRelation> Select(ValueArray fields) override;
    std::shared_ptr<SqlJoinBuilder> Join(std::shared_ptr<SqlRelation> right,
                                         std::int32_t joinType = InnerJoin) override;
    std::shared_ptr<SqlField> Field(Text name) override;
    std::shared_ptr<SqlRelation> Union(std::shared_ptr<SqlRelation> other) override;
    std::shared_ptr<SqlRelation> UnionAll(std::shared_ptr<SqlRelation> other) override;

    // Every relation class answers these itself.
    Text Alias() override;
    Text Name() override;
    std::shared_ptr<SqlRelation> As(Text alias) override;

  private:
    std::shared_ptr<SqlRelation> relation_;
};

}  // namespace kestrel
