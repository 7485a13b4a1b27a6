#pragma once

#include <memory>

#include "kestrel/model/SqlRelation.h"

namespace kestrel {

// The shared relation operations of a relation class, each answered by a SqlRelationBase made
// over this relation for the one call.
class RelationForwarding : public SqlRelation {
  public:
    std::shared_ptr<SqlRelation> Where(std::shared_ptr<SqlCondition> condition) override;
    std::shared_ptr<SqlRelation> Select(ValueArray fields) override;
    std::shared_ptr<SqlJoinBuilder> Join(std::shared_ptr<SqlRelation> right,
                                         std::int32_t joinType = InnerJoin) override;
    std::shared_ptr<SqlField> Field(Text name) override;
    std::shared_ptr<SqlRelation> Union(std::shared_ptr<SqlRelation> other) override;
    std::shared_ptr<SqlRelation> UnionAll(std::shared_ptr<SqlRelation> other) override;

  protected:
    std::shared_ptr<SqlRelation> Base();
};

}  // namespace kestrel
