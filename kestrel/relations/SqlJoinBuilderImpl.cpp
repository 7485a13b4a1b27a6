#include "kestrel/relations/SqlJoinBuilderImpl.h"

#include "kestrel/relations/SqlJoin.h"

namespace kestrel {

Ref<SqlRelation> SqlJoinBuilderImpl::On(Ref<SqlCondition> condition) {
    // The builder keeps its relations: every On makes a join of its own over them.
    return MakeRef<SqlJoin>(left_, right_, joinType_, std::move(condition), style_);
}

}  // namespace kestrel
