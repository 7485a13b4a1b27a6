/*
 * Declares a base class that is both a render node and a relation, so that a derived relation
 * class inherits these operations instead of writing its own.
 */
#pragma once

#include <memory>

#include "kestrel/model/SqlRelation.h"
#include "kestrel/render/Node.h"

namespace kestrel {

// A relation class of the library: an element whose shared relation operations act on itself.
class RelationForwarding : public Node, public SqlRelation {
  public:
    std::shared_ptr<SqlRelation> Where(std::shared_ptr<SqlCondition> condition) override;
    std::shared_ptr<SqlRelation> Select(ValueArray fields) override;
    // The default joinType follows the static type of the caller's pointer, so a call through
    // SqlRelation uses whatever default that interface declares.
    std::shared_ptr<SqlJoinBuilder> Join(std::shared_ptr<SqlRelation> right,
                                         std::int32_t joinType = InnerJoin) override;
    std::shared_ptr<SqlField> Field(Text name) override;
    std::shared_ptr<SqlRelation> Union(std::shared_ptr<SqlRelation> other) override;
    std::shared_ptr<SqlRelation> UnionAll(std::shared_ptr<SqlRelation> other) override;

  protected:
    RelationForwarding() noexcept : Node(NodeRole::Relation) {}
    std::shared_ptr<SqlRelation> Self() { return SharedFromThis<SqlRelation>(this); }
};

}  // namespace kestrel
