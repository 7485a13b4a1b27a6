#include "kestrel/relations/SqlQueryImpl.h"

#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

SqlQueryImpl::SqlQueryImpl(Ref<SqlRelation> relation, Ref<ValueList> fields,
                           Ref<SqlCondition> condition)
    : RelationNode(Kind::Query), relation_(std::move(relation)), fields_(std::move(fields)) {
    if (condition) {
        conditions_.Add(Value(std::move(condition)));
    }
}

void SqlQueryImpl::Describe(SqlWriter& out) const {
    const bool aliased = !alias_.empty();
    if (aliased) {
        out.Fixed(u"(");
    }
    out.Fixed(u"SELECT ");
    out.List(fields_.get(), u", ", ItemRule::FieldOrRawText);
    out.Fixed(u" FROM ");
    out.Part(relation_.get());
    if (conditions_.Count() > 0) {
        out.Fixed(u" WHERE ");
        out.List(&conditions_, u" AND ", ItemRule::Condition);
    }
    if (aliased) {
        out.Fixed(u") ");
        out.Alias(alias_);
    }
}

Ref<SqlRelation> SqlQueryImpl::Where(Ref<SqlCondition> condition) {
    conditions_.Add(Value(std::move(condition)));
    return Ref<SqlRelation>(this);
}

Text SqlQueryImpl::Name() {
    throw InvalidCallError(Joined({u"Name is not implemented for ", TypeName()}));
}

std::u16string_view SqlQueryImpl::Qualifier(Text&) {
    return AliasOrNameError();
}

}  // namespace kestrel
