#pragma once

#include <memory>

#include "kestrel/model/Object.h"
#include "kestrel/model/Text.h"

namespace kestrel {

// The SQL text of any element the library hands out (a relation, a condition, a field), without
// asking for its element interface first: SqlOf(query) is query->AsElement()->ToSql(). A missing
// object raises ObjectNotSetError, an object that is no element TypeMismatchError.
Text SqlOf(const std::shared_ptr<Object>& object);

}  // namespace kestrel
