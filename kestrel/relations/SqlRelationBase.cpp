#include "kestrel/relations/SqlRelationBase.h"

#include "kestrel/entry/SqlUtils.h"
#include "kestrel/expressions/SqlFieldImpl.h"
#include "kestrel/model/Collection.h"
#include "kestrel/model/Errors.h"
#include "kestrel/relations/SqlJoinBuilderImpl.h"
#include "kestrel/relations/SqlQueryImpl.h"
#include "kestrel/util/Utils.h"

namespace kestrel {

std::shared_ptr<SqlRelation> SqlRelationBase::Where(std::shared_ptr<SqlCondition> condition) {
    return std::make_shared<SqlQueryImpl>(relation_, Utils::ToArgumentList(ValueArray{u"*"}),
                                          std::move(condition));
}

std::shared_ptr<SqlRelation> SqlRelationBase::Select(ValueArray fields) {
    // The caller's argument list arrives as the one argument of a further list, which
    // ToArgumentList unpacks by exactly that level.
    return std::make_shared<SqlQueryImpl>(
        relation_, Utils::ToArgumentList(ValueArray{Value(std::move(fields))}), nullptr);
}

std::shared_ptr<SqlJoinBuilder> SqlRelationBase::Join(std::shared_ptr<SqlRelation> right,
                                                      std::int32_t joinType) {
    return std::make_shared<SqlJoinBuilderImpl>(relation_, std::move(right), joinType);
}

std::shared_ptr<SqlField> SqlRelationBase::Field(Text name) {
    return std::make_shared<SqlFieldImpl>(relation_, std::move(name), Text());
}

std::shared_ptr<SqlRelation> SqlRelationBase::Union(std::shared_ptr<SqlRelation> other) {
    return SqlUtils::NewUnion(relation_, std::move(other));
}

std::shared_ptr<SqlRelation> SqlRelationBase::UnionAll(std::shared_ptr<SqlRelation> other) {
    return SqlUtils::NewUnionAll(relation_, std::move(other));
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
