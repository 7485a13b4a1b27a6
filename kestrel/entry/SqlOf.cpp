#include "kestrel/entry/SqlOf.h"

#include "kestrel/model/Errors.h"
#include "kestrel/model/SqlElement.h"

namespace kestrel {

Text SqlOf(Object* object) {
    if (!object) {
        throw ObjectNotSetError();
    }
    const Ref<SqlElement> element = As<SqlElement>(object);
    if (!element) {
        throw TypeMismatchError();
    }
    return element->ToSql();
}

}  // namespace kestrel
