#include "kestrel/relations/RelationOperations.h"

#include "kestrel/expressions/SqlFieldImpl.h"
#include "kestrel/model/Collection.h"
#include "kestrel/model/PartRelease.h"
#include "kestrel/relations/SqlJoinBuilderImpl.h"
#include "kestrel/relations/SqlQueryImpl.h"
#include "kestrel/relations/SqlUnion.h"
#include "kestrel/util/Utils.h"

namespace kestrel::RelationOperations {

std::shared_ptr<SqlRelation> Where(std::shared_ptr<SqlRelation> relation,
                                   std::shared_ptr<SqlCondition> condition) {
    auto everything = MakeObject<Collection>();
    everything->Add(u"*");
    return MakeObject<SqlQueryImpl>(std::move(relation), std::move(everything),
                                    std::move(condition));
}

std::shared_ptr<SqlRelation> Select(std::shared_ptr<SqlRelation> relation, ValueArray&& fields) {
    // The caller's argument list arrives as the one argument of a further list, unpacked by
    // exactly that level.
    return MakeObject<SqlQueryImpl>(std::move(relation), Utils::ArgumentListOf(std::move(fields)),
                                    nullptr);
}

std::shared_ptr<SqlJoinBuilder> Join(std::shared_ptr<SqlRelation> relation,
                                     std::shared_ptr<SqlRelation> right, std::int32_t joinType) {
    return MakeObject<SqlJoinBuilderImpl>(std::move(relation), std::move(right), joinType);
}

std::shared_ptr<SqlField> Field(std::shared_ptr<SqlRelation> relation, Text&& name) {
    return MakeObject<SqlFieldImpl>(std::move(relation), std::move(name));
}

std::shared_ptr<SqlRelation> Union(std::shared_ptr<SqlRelation> relation,
                                   std::shared_ptr<SqlRelation> other, bool all) {
    return MakeObject<SqlUnion>(std::move(relation), std::move(other), all);
}

}  // namespace kestrel::RelationOperations
