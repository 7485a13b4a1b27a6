/*
 * Gives relations their shared operations by passing the relation itself, from Self(), as the
 * first argument to RelationOperations, where the work is done. Arguments are moved along
 * unchecked, so a null condition or relation goes on as it came.
 */
#include "kestrel/relations/RelationForwarding.h"

#include "kestrel/expressions/SqlFieldImpl.h"
#include "kestrel/model/PartRelease.h"
#include "kestrel/relations/RelationOperations.h"

namespace kestrel {

std::shared_ptr<SqlRelation> RelationForwarding::Where(std::shared_ptr<SqlCondition> condition) {
    return RelationOperations::Where(Self(), std::move(condition));
}

std::shared_ptr<SqlRelation> RelationForwarding::Select(ValueArray fields) {
    return RelationOperations::Select(Self(), std::move(fields));
}

std::shared_ptr<SqlJoinBuilder> RelationForwarding::Join(std::shared_ptr<SqlRelation> right,
                                                         std::int32_t joinType) {
    return RelationOperations::Join(Self(), std::move(right), joinType);
}

std::shared_ptr<SqlField> RelationForwarding::Field(Text name) {
    // The field is made with this relation as well as the name, which is not looked up here.
    return MakeObject<SqlFieldImpl>(Self(), std::move(name));
}

std::shared_ptr<SqlRelation> RelationForwarding::Union(std::shared_ptr<SqlRelation> other) {
    // The flag is all that separates the two unions: false here, true for UnionAll().
    return RelationOperations::Union(Self(), std::move(other), false);
}

std::shared_ptr<SqlRelation> RelationForwarding::UnionAll(std::shared_ptr<SqlRelation> other) {
    return RelationOperations::Union(Self(), std::move(other), true);
}

}  // namespace kestrel
