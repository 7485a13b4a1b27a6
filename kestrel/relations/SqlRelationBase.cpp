#include "kestrel/relations/SqlRelationBase.h"

#include "kestrel/model/Errors.h"
#include "kestrel/relations/RelationOperations.h"

namespace kestrel {

std::shared_ptr<SqlRelation> SqlRelationBase::Where(std::shared_ptr<SqlCondition> condition) {
    return RelationOperations::Where(relation_, std::move(condition));
}

std::shared_ptr<SqlRelation> SqlRelationBase::Select(ValueArray fields) {
    return RelationOperations::Select(relation_, std::move(fields));
}

std::shared_ptr<SqlJoinBuilder> SqlRelationBase::Join(std::shared_ptr<SqlRelation> right,
                                                      std::int32_t joinType) {
    return RelationOperations::Join(relation_, std::move(right), joinType);
}

std::shared_ptr<SqlField> SqlRelationBase::Field(Text name) {
    return RelationOperations::Field(relation_, std::move(name));
}

std::shared_ptr<SqlRelation> SqlRelationBase::Union(std::shared_ptr<SqlRelation> other) {
    return RelationOperations::Union(relation_, std::move(other), false);
}

std::shared_ptr<SqlRelation> SqlRelationBase::UnionAll(std::shared_ptr<SqlRelation> other) {
    return RelationOperations::Union(relation_, std::move(other), true);
}

Text SqlRelationBase::Alias() {
    throw InvalidCallError(u"Not implemented.");
}

Text SqlRelationBase::Name() {
    throw InvalidCallError(u"Not implemented.");
}

std::shared_ptr<SqlRelation> SqlRelationBase::As(Text) {
    throw InvalidCallError(u"Not implemented");
}

}  // namespace kestrel
