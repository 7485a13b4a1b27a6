#include "kestrel/entry/SqlOf.h"

#include "kestrel/model/Errors.h"
#include "kestrel/model/SqlElement.h"

namespace kestrel {

Text SqlOf(const std::shared_ptr<Object>& object) {
    if (!object) {
        throw ObjectNotSetError();
    }
    std::shared_ptr<SqlElement> element = object->AsElement();
    if (!element) {
        throw TypeMismatchError();
    }
    return element->ToSql();
}

}  // namespace kestrel
