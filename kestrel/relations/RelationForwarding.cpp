#include "kestrel/relations/RelationForwarding.h"

#include "kestrel/entry/SqlUtils.h"
#include "kestrel/model/SqlJoinBuilder.h"

namespace kestrel {

std::shared_ptr<SqlRelation> RelationForwarding::Base() {
    return SqlUtils::NewRelationBase(SharedFromThis<SqlRelation>(this));
}

std::shared_ptr<SqlRelation> RelationForwarding::Where(std::shared_ptr<SqlCondition> condition) {
    return Base()->Where(std::move(condition));
}

std::shared_ptr<SqlRelation> RelationForwarding::Select(ValueArray fields) {
    return Base()->Select(std::move(fields));
}

std::shared_ptr<SqlJoinBuilder> RelationForwarding::Join(std::shared_ptr<SqlRelation> right,
                                                         std::int32_t joinType) {
    return Base()->Join(std::move(right), joinType);
}

std::shared_ptr<SqlField> RelationForwarding::Field(Text name) {
    return Base()->Field(std::move(name));
}

std::shared_ptr<SqlRelation> RelationForwarding::Union(std::shared_ptr<SqlRelation> other) {
    return Base()->Union(std::move(other));
}

std::shared_ptr<SqlRelation> RelationForwarding::UnionAll(std::shared_ptr<SqlRelation> other) {
    return Base()->UnionAll(std::move(other));
}

}  // namespace kestrel
