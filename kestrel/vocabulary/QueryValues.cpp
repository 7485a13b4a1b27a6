// The operations on every field that take a query as the rows of IN: members of the interface that
// are not virtual, so they work on the library's fields and a client's alike.
#include "kestrel/expressions/ExpressionsImpl.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/relations/ScalarQuery.h"

namespace kestrel {

Ref<SqlCondition> SqlField::InQuery(Ref<SqlRelation> query) {
    ValueVector rows;
    rows.emplace_back(ScalarQuery(std::move(query), u"InQuery"));
    // A relation as the one item of InArray's list is its subquery, in its own parentheses.
    return ExpressionsImpl::ArrayMembership(*this, Operator::In, std::move(rows),
                                            EmptyList::MatchesNothing);
}

Ref<SqlCondition> SqlField::NotInQuery(Ref<SqlRelation> query) {
    ValueVector rows;
    rows.emplace_back(ScalarQuery(std::move(query), u"NotInQuery"));
    return ExpressionsImpl::ArrayMembership(*this, Operator::NotIn, std::move(rows),
                                            EmptyList::MatchesNothing);
}

}  // namespace kestrel
