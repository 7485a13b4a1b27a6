#include "kestrel/model/Object.h"

#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/SqlJoinBuilder.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/model/ValueList.h"

namespace kestrel {

std::shared_ptr<SqlElement> Object::AsElement() {
    return std::dynamic_pointer_cast<SqlElement>(shared_from_this());
}

std::shared_ptr<SqlCondition> Object::AsCondition() {
    return std::dynamic_pointer_cast<SqlCondition>(shared_from_this());
}

std::shared_ptr<SqlField> Object::AsField() {
    return std::dynamic_pointer_cast<SqlField>(shared_from_this());
}

std::shared_ptr<SqlRelation> Object::AsRelation() {
    return std::dynamic_pointer_cast<SqlRelation>(shared_from_this());
}

std::shared_ptr<SqlJoinBuilder> Object::AsJoinBuilder() {
    return std::dynamic_pointer_cast<SqlJoinBuilder>(shared_from_this());
}

std::shared_ptr<ValueList> Object::AsValueList() {
    return std::dynamic_pointer_cast<ValueList>(shared_from_this());
}

void Object::DetachParts(ObjectParts&) {}

}  // namespace kestrel
