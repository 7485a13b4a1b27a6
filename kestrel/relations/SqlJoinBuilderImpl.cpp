#include "kestrel/relations/SqlJoinBuilderImpl.h"

#include "kestrel/model/PartRelease.h"
#include "kestrel/relations/SqlJoin.h"

namespace kestrel {

SqlJoinBuilderImpl::SqlJoinBuilderImpl(std::shared_ptr<SqlRelation> left,
                                       std::shared_ptr<SqlRelation> right, std::int32_t joinType)
    : left_(std::move(left)), right_(std::move(right)), joinType_(joinType) {}

SqlJoinBuilderImpl::~SqlJoinBuilderImpl() {
    ReleaseOwnParts(*this);
}

std::shared_ptr<SqlRelation> SqlJoinBuilderImpl::On(std::shared_ptr<SqlCondition> condition) {
    return std::make_shared<SqlJoin>(left_, right_, joinType_, std::move(condition));
}

void SqlJoinBuilderImpl::DetachParts(ObjectParts& parts) {
    parts.push_back(std::move(left_));
    parts.push_back(std::move(right_));
}

}  // namespace kestrel
