#pragma once

#include <string_view>

#include "kestrel/model/SqlRelation.h"

namespace kestrel {

// The rules of a query that stands as a value (SQL.Subquery) or as the rows of IN (InQuery):
// a query of the library with exactly one select item, neither «*» nor a text of nothing, and an
// ORDER BY only with TOP or Offset. `operation` names the caller in the errors. A missing query
// raises ObjectNotSetError; anything else InvalidCallError naming the rule. Returns the query.
Ref<SqlRelation> ScalarQuery(Ref<SqlRelation> relation, std::u16string_view operation);

}  // namespace kestrel
