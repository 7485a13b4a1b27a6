#include "kestrel/relations/SqlRelationBase.h"

#include "kestrel/model/Errors.h"

namespace kestrel {

Text SqlRelationBase::ToSql() {
    throw TypeMismatchError();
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
