#include "kestrel/relations/SqlJoinBuilderImpl.h"

#include "kestrel/expressions/WindowRules.h"
#include "kestrel/relations/SqlJoin.h"

namespace kestrel {

Ref<SqlRelation> SqlJoinBuilderImpl::On(Ref<SqlCondition> condition) {
    RefuseWindowFunctionsIn(Value(condition), u"ON");
    // The builder keeps its relations: every On makes a join of its own over them.
    return MakeRef<SqlJoin>(left_, right_, joinType_, std::move(condition), style_);
}

}  // namespace kestrel
