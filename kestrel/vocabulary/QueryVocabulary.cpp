// The extension's operations on every field and relation (the query vocabulary): members of the
// interfaces that are not virtual, so they work on the library's objects and a client's alike.
#include "kestrel/expressions/ExpressionsImpl.h"
#include "kestrel/expressions/SqlOrdering.h"
#include "kestrel/expressions/SqlRange.h"
#include "kestrel/model/Cast.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/relations/RelationOperations.h"
#include "kestrel/relations/SqlQueryImpl.h"
#include "kestrel/relations/SqlRelationBase.h"
#include "kestrel/util/Utils.h"

namespace kestrel {
namespace {

// The relation an operation works on: the relation itself, or the one a relation base serves
// (every object it makes refers to the served relation, never to the base).
Ref<SqlRelation> Self(SqlRelation* relation) {
    if (Is<SqlRelationBase>(*relation)) {
        return Cast<SqlRelationBase>(relation)->Served();
    }
    return Ref<SqlRelation>(relation);
}

// The query a clause goes into: this one when it is a query of the library, else a new
// «SELECT * FROM relation».
Ref<SqlQueryImpl> QueryOf(SqlRelation* relation) {
    if (Is<SqlQueryImpl>(*relation)) {
        return Ref<SqlQueryImpl>(Cast<SqlQueryImpl>(relation));
    }
    Ref<SqlRelation> query = RelationOperations::Where(Self(relation), nullptr);
    return Ref<SqlQueryImpl>(Cast<SqlQueryImpl>(query.get()));
}

// The items of a pick list built at run time, each an item of the IN list: `values` must be a
// one-dimensional array (any lower bound) of values and elements. `operation` names the caller in
// the error.
ValueVector ArrayItems(const Value& values, std::u16string_view operation) {
    auto refused = [operation] {
        return InvalidCallError(Text(operation) +
                                u" takes a one-dimensional array of values and elements");
    };
    if (!values.IsArray() || values.ArrayValue().Bounds().size() != 1) {
        throw refused();
    }
    if (values.ArrayValue().Elements().size() > SqlField::kMostArrayValues) {
        throw SqlField::TooManyArrayValues(operation);
    }
    ValueVector items;
    for (const Value& element : values.ArrayValue().Elements()) {
        if (element.IsArray()) {
            throw refused();
        }
        items.push_back(element);
    }
    return items;
}

Ref<SqlRelation> Checked(Ref<SqlRelation> relation) {
    if (!relation) {
        throw ObjectNotSetError();
    }
    return relation;
}

}  // namespace

InvalidCallError SqlField::TooManyArrayValues(std::u16string_view operation) {
    return InvalidCallError(Text(operation) +
                            u" takes at most 2,100 values: SQL Server takes no more parameters "
                            u"in one request (use a table of the values and a join instead)");
}

Ref<SqlElement> SqlField::Asc() {
    return MakeRef<SqlOrdering>(Ref<SqlElement>(this), SqlOrdering::Direction::Ascending);
}

Ref<SqlElement> SqlField::Desc() {
    return MakeRef<SqlOrdering>(Ref<SqlElement>(this), SqlOrdering::Direction::Descending);
}

Ref<SqlCondition> SqlField::Between(Value low, Value high) {
    return MakeRef<SqlRange>(Ref<SqlElement>(this), std::move(low), std::move(high), false);
}

Ref<SqlCondition> SqlField::NotBetween(Value low, Value high) {
    return MakeRef<SqlRange>(Ref<SqlElement>(this), std::move(low), std::move(high), true);
}

Ref<SqlCondition> SqlField::InArray(const Value& values) {
    return ExpressionsImpl::ArrayMembership(*this, Operator::In, ArrayItems(values, u"InArray"),
                                            EmptyList::MatchesNothing);
}

Ref<SqlCondition> SqlField::NotInArray(const Value& values) {
    return ExpressionsImpl::ArrayMembership(
        *this, Operator::NotIn, ArrayItems(values, u"NotInArray"), EmptyList::MatchesEverything);
}

Ref<SqlRelation> SqlRelation::OrderBy(ValueArray items) {
    ValueVector list = Utils::ArgumentsOf(std::move(items));
    Ref<SqlQueryImpl> query = QueryOf(this);
    query->AddOrderBy(std::move(list));
    return query;
}

Ref<SqlRelation> SqlRelation::GroupBy(ValueArray items) {
    ValueVector list = Utils::ArgumentsOf(std::move(items));
    Ref<SqlQueryImpl> query = QueryOf(this);
    query->AddGroupBy(std::move(list));
    return query;
}

Ref<SqlRelation> SqlRelation::Having(Ref<SqlCondition> condition) {
    if (!condition) {
        throw ObjectNotSetError();
    }
    if (GetKind() != Kind::Query) {
        // A new query over this relation has no GROUP BY.
        throw InvalidCallError(u"Having needs a GROUP BY: call GroupBy first");
    }
    Ref<SqlQueryImpl> query = QueryOf(this);
    query->AddHaving(std::move(condition));
    return query;
}

Ref<SqlRelation> SqlRelation::Distinct() {
    Ref<SqlQueryImpl> query = QueryOf(this);
    query->SetDistinct();
    return query;
}

Ref<SqlRelation> SqlRelation::Top(const Value& count) {
    Ref<SqlQueryImpl> query = QueryOf(this);
    query->SetTop(count);
    return query;
}

Ref<SqlRelation> SqlRelation::Offset(const Value& skip, const Value& fetch) {
    if (GetKind() != Kind::Query) {
        throw InvalidCallError(u"Offset needs an ORDER BY: call OrderBy first");
    }
    Ref<SqlQueryImpl> query = QueryOf(this);
    query->SetOffset(skip, fetch);
    return query;
}

Ref<SqlJoinBuilder> SqlRelation::RightJoin(Ref<SqlRelation> right) {
    return RelationOperations::StyledJoin(Self(this), std::move(right), JoinStyle::Right);
}

Ref<SqlJoinBuilder> SqlRelation::FullJoin(Ref<SqlRelation> right) {
    return RelationOperations::StyledJoin(Self(this), std::move(right), JoinStyle::Full);
}

Ref<SqlRelation> SqlRelation::CrossJoin(Ref<SqlRelation> right) {
    return RelationOperations::CrossJoin(Self(this), Checked(std::move(right)));
}

Ref<SqlRelation> SqlRelation::Intersect(Ref<SqlRelation> other) {
    return RelationOperations::Union(Self(this), std::move(other), UnionKind::Intersect);
}

Ref<SqlRelation> SqlRelation::Except(Ref<SqlRelation> other) {
    return RelationOperations::Union(Self(this), std::move(other), UnionKind::Except);
}

}  // namespace kestrel
