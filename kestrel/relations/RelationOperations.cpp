#include "kestrel/relations/RelationOperations.h"

#include "kestrel/expressions/ArgumentWords.h"
#include "kestrel/expressions/WindowRules.h"
#include "kestrel/relations/SqlJoin.h"
#include "kestrel/relations/SqlJoinBuilderImpl.h"
#include "kestrel/relations/SqlQueryImpl.h"
#include "kestrel/relations/SqlUnion.h"
#include "kestrel/util/Utils.h"

namespace kestrel::RelationOperations {

Ref<SqlRelation> Where(Ref<SqlRelation> relation, Ref<SqlCondition> condition) {
    RefuseWindowFunctionsIn(Value(condition), u"WHERE");
    ValueVector everything;
    everything.emplace_back(u"*");
    return MakeRef<SqlQueryImpl>(std::move(relation), std::move(everything), std::move(condition));
}

Ref<SqlRelation> Select(Ref<SqlRelation> relation, ValueArray&& fields) {
    // The caller's argument list arrives as the one argument of a further list, unpacked by
    // exactly that level.
    ValueVector items = Utils::ArgumentsOf(std::move(fields));
    for (const Value& item : items) {
        ArgumentWords::RefuseIfWord(item);
    }
    return MakeRef<SqlQueryImpl>(std::move(relation), std::move(items), nullptr);
}

Ref<SqlJoinBuilder> Join(Ref<SqlRelation> relation, Ref<SqlRelation> right, std::int32_t joinType) {
    return MakeRef<SqlJoinBuilderImpl>(std::move(relation), std::move(right), joinType);
}

Ref<SqlRelation> Union(Ref<SqlRelation> relation, Ref<SqlRelation> other, UnionKind kind) {
    return MakeRef<SqlUnion>(std::move(relation), std::move(other), kind);
}

Ref<SqlJoinBuilder> StyledJoin(Ref<SqlRelation> relation, Ref<SqlRelation> right, JoinStyle style) {
    return MakeRef<SqlJoinBuilderImpl>(std::move(relation), std::move(right), InnerJoin, style);
}

Ref<SqlRelation> CrossJoin(Ref<SqlRelation> relation, Ref<SqlRelation> right) {
    return MakeRef<SqlJoin>(std::move(relation), std::move(right), InnerJoin, nullptr,
                            JoinStyle::Cross);
}

}  // namespace kestrel::RelationOperations
