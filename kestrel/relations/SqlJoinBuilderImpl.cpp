#include "kestrel/relations/SqlJoinBuilderImpl.h"

#include "kestrel/model/PartRelease.h"
#include "kestrel/relations/SqlJoin.h"

namespace kestrel {

SqlJoinBuilderImpl::SqlJoinBuilderImpl(std::shared_ptr<SqlRelation>&& left,
                                       std::shared_ptr<SqlRelation>&& right, std::int32_t joinType)
    : left_(std::move(left)), right_(std::move(right)), joinType_(joinType) {}

std::shared_ptr<SqlRelation> SqlJoinBuilderImpl::On(std::shared_ptr<SqlCondition> condition) {
    // The builder keeps its relations: every On makes a join of its own over them.
    return MakeObject<SqlJoin>(std::shared_ptr<SqlRelation>(left_),
                               std::shared_ptr<SqlRelation>(right_), joinType_,
                               std::move(condition));
}

}  // namespace kestrel
