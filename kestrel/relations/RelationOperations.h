#pragma once

#include <cstdint>
#include <string_view>

#include "kestrel/expressions/SqlFieldImpl.h"
#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/SqlJoinBuilder.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/model/ValueArray.h"

namespace kestrel {

// The set operation: UNION (duplicates removed), UNION ALL, INTERSECT or EXCEPT.
enum class UnionKind : std::uint8_t { Union, All, Intersect, Except };

// How a join is written: by its SqlJoinTypes value as it always was (LeftJoin a left join,
// anything else an inner join), or as one of the extension's joins, which no SqlJoinTypes value
// reaches. CROSS APPLY and OUTER APPLY (the analytic vocabulary) are joins without ON whose right
// side may refer to the left's columns.
enum class JoinStyle : std::uint8_t { ByType, Right, Full, Cross, CrossApply, OuterApply };
// Whether a join of `style` has an ON condition.
constexpr bool HasCondition(JoinStyle style) noexcept {
    return style == JoinStyle::ByType || style == JoinStyle::Right || style == JoinStyle::Full;
}

// The relation operations that give the same kind of result for every relation, over `relation`:
// each result refers to the relation itself.
namespace RelationOperations {

// SELECT * FROM relation WHERE condition; a missing condition gives no WHERE.
Ref<SqlRelation> Where(Ref<SqlRelation> relation, Ref<SqlCondition> condition);
// SELECT fields FROM relation; `fields` is the caller's variable argument list.
Ref<SqlRelation> Select(Ref<SqlRelation> relation, ValueArray&& fields);
Ref<SqlJoinBuilder> Join(Ref<SqlRelation> relation, Ref<SqlRelation> right, std::int32_t joinType);
// Inline: a statement makes many fields.
inline Ref<SqlField> Field(Ref<SqlRelation> relation, std::u16string_view name) {
    return MakeRef<SqlFieldImpl>(std::move(relation), name);
}
Ref<SqlRelation> Union(Ref<SqlRelation> relation, Ref<SqlRelation> other, UnionKind kind);
// The extension's joins: RIGHT and FULL wait for their ON condition, CROSS has none.
Ref<SqlJoinBuilder> StyledJoin(Ref<SqlRelation> relation, Ref<SqlRelation> right, JoinStyle style);
Ref<SqlRelation> CrossJoin(Ref<SqlRelation> relation, Ref<SqlRelation> right);

}  // namespace RelationOperations

}  // namespace kestrel
