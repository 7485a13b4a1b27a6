#pragma once

#include "kestrel/model/Object.h"
#include "kestrel/model/Text.h"

namespace kestrel {

// The SQL text of any element the library hands out (a relation, a condition, a field), without
// asking for its element interface first: SqlOf(query) is As<SqlElement>(query)->ToSql(). A missing
// object raises ObjectNotSetError, an object that is no element TypeMismatchError.
Text SqlOf(Object* object);
template <class T>
Text SqlOf(const Ref<T>& object) {
    return SqlOf(static_cast<Object*>(object.get()));
}

}  // namespace kestrel
