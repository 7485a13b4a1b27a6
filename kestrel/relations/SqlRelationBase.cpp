#include "kestrel/relations/SqlRelationBase.h"

#include "kestrel/model/Errors.h"
#include "kestrel/relations/RelationOperations.h"

namespace kestrel {

Text SqlRelationBase::ToSql() {
    throw TypeMismatchError();
}

Ref<SqlRelation> SqlRelationBase::Where(Ref<SqlCondition> condition) {
    return RelationOperations::Where(relation_, std::move(condition));
}

Ref<SqlRelation> SqlRelationBase::Select(ValueArray fields) {
    return RelationOperations::Select(relation_, std::move(fields));
}

Ref<SqlJoinBuilder> SqlRelationBase::Join(Ref<SqlRelation> right, std::int32_t joinType) {
    return RelationOperations::Join(relation_, std::move(right), joinType);
}

Ref<SqlField> SqlRelationBase::Field(std::u16string_view name) {
    return RelationOperations::Field(relation_, name);
}

Ref<SqlRelation> SqlRelationBase::Union(Ref<SqlRelation> other) {
    return RelationOperations::Union(relation_, std::move(other), UnionKind::Distinct);
}

Ref<SqlRelation> SqlRelationBase::UnionAll(Ref<SqlRelation> other) {
    return RelationOperations::Union(relation_, std::move(other), UnionKind::All);
}

Text SqlRelationBase::Alias() {
    throw InvalidCallError(u"Not implemented.");
}

Text SqlRelationBase::Name() {
    throw InvalidCallError(u"Not implemented.");
}

Ref<SqlRelation> SqlRelationBase::As(std::u16string_view) {
    throw InvalidCallError(u"Not implemented");
}

}  // namespace kestrel
