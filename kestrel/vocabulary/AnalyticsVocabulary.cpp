// The analytic vocabulary's operations on every relation: TOP's PERCENT and WITH TIES, and
// CROSS/OUTER APPLY. Members of the interface that are not virtual, as the query vocabulary's.
#include "kestrel/model/Cast.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/relations/RelationOperations.h"
#include "kestrel/relations/SqlCte.h"
#include "kestrel/relations/SqlJoin.h"
#include "kestrel/relations/SqlQueryImpl.h"
#include "kestrel/relations/SqlRelationBase.h"
#include "kestrel/relations/SqlUnion.h"

namespace kestrel {
namespace {

// The query TOP's modifiers go into: one of the library's with a TOP (checked by the query).
SqlQueryImpl& TopQuery(SqlRelation& relation, std::u16string_view refusal) {
    if (!Is<SqlQueryImpl>(relation)) {
        throw InvalidCallError(Text(refusal));
    }
    return Cast<SqlQueryImpl>(relation);
}

// The right side of an APPLY: a derived table, which SQL Server evaluates once for each row of the
// left side. A table there would be a cross join written in a misleading way, and a query without
// an alias has no text as a source.
Ref<SqlRelation> ApplyTo(SqlRelation& left, Ref<SqlRelation> right, JoinStyle style) {
    if (!right) {
        throw ObjectNotSetError();
    }
    const bool derived = (Is<SqlQueryImpl>(*right) || Is<SqlUnion>(*right)) &&
                         !Cast<NamedRelation>(*right).QualifierText().empty();
    if (!derived) {
        throw InvalidCallError(
            style == JoinStyle::CrossApply
                ? u"CrossApply takes a query with its alias (q.As(\"name\")): SQL Server applies a "
                  u"derived table to each row"
                : u"OuterApply takes a query with its alias (q.As(\"name\")): SQL Server applies a "
                  u"derived table to each row");
    }
    Ref<SqlRelation> self =
        Is<SqlRelationBase>(left) ? Cast<SqlRelationBase>(left).Served() : Ref<SqlRelation>(&left);
    return MakeRef<SqlJoin>(std::move(self), std::move(right), InnerJoin, nullptr, style);
}

}  // namespace

Ref<SqlRelation> SqlRelation::Percent() {
    TopQuery(*this, u"Percent needs a TOP: call Top first").SetPercent();
    return Ref<SqlRelation>(this);
}

Ref<SqlRelation> SqlRelation::WithTies() {
    TopQuery(*this, u"WithTies needs a TOP: call Top first").SetWithTies();
    return Ref<SqlRelation>(this);
}

Ref<SqlRelation> SqlRelation::CrossApply(Ref<SqlRelation> right) {
    return ApplyTo(*this, std::move(right), JoinStyle::CrossApply);
}

Ref<SqlRelation> SqlRelation::OuterApply(Ref<SqlRelation> right) {
    return ApplyTo(*this, std::move(right), JoinStyle::OuterApply);
}

Ref<SqlRelation> SqlRelation::MaxRecursion(const Value& levels) {
    Ref<SqlRelation> query = Is<SqlQueryImpl>(*this) ? Ref<SqlRelation>(this) : Select({u"*"});
    Cast<SqlQueryImpl>(*query).SetMaxRecursion(levels);
    return query;
}

Ref<SqlRelation> SqlRelation::Define(Ref<SqlRelation> definition) {
    if (!Is<SqlCte>(*this)) {
        throw InvalidCallError(
            u"Define is for a common table expression made with its columns, SQL.With(name, "
            u"Array(columns))");
    }
    return Cast<SqlCte>(*this).Define(std::move(definition));
}

}  // namespace kestrel
