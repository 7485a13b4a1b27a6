#pragma once

#include <cstdint>
#include <memory>

#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/SqlJoinBuilder.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/model/ValueArray.h"

namespace kestrel::RelationOperations {

// The shared relation operations over `relation`: each result refers to the relation itself.

// SELECT * FROM relation WHERE condition; a missing condition gives no WHERE.
std::shared_ptr<SqlRelation> Where(std::shared_ptr<SqlRelation> relation,
                                   std::shared_ptr<SqlCondition> condition);
// SELECT fields FROM relation; `fields` is the caller's variable argument list.
std::shared_ptr<SqlRelation> Select(std::shared_ptr<SqlRelation> relation, ValueArray&& fields);
std::shared_ptr<SqlJoinBuilder> Join(std::shared_ptr<SqlRelation> relation,
                                     std::shared_ptr<SqlRelation> right, std::int32_t joinType);
std::shared_ptr<SqlField> Field(std::shared_ptr<SqlRelation> relation, Text&& name);
std::shared_ptr<SqlRelation> Union(std::shared_ptr<SqlRelation> relation,
                                   std::shared_ptr<SqlRelation> other, bool all);

}  // namespace kestrel::RelationOperations
