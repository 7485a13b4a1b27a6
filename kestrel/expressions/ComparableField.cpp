#include "kestrel/expressions/ComparableField.h"

#include <string_view>

#include "kestrel/expressions/ExpressionsImpl.h"
#include "kestrel/render/SqlWriter.h"
#include "kestrel/util/Utils.h"

namespace kestrel {

using namespace std::string_view_literals;

Text ComparableField::ToSql() {
    return SqlWriter::Render(*this);
}

void ComparableField::DescribeAlias(SqlWriter& out, const CompactText& alias, Place here) {
    // Elsewhere, in an expression or an ordering, an AS has no place: the field is its
    // expression.
    if (!alias.empty() && (here == Place::AsWritten || here == Place::SelectItem)) {
        out.Fixed(u" AS "sv);
        out.Name(alias);
    }
}

Ref<SqlCondition> ComparableField::Eq(Value other) {
    return ExpressionsImpl::EqualityOrNull(*this, Operator::Equal, Operator::Is, std::move(other));
}

Ref<SqlCondition> ComparableField::NotEq(Value other) {
    return ExpressionsImpl::EqualityOrNull(*this, Operator::NotEqual, Operator::IsNot,
                                           std::move(other));
}

Ref<SqlCondition> ComparableField::Lt(Value other) {
    return ExpressionsImpl::Compare(*this, Operator::Less, std::move(other));
}

Ref<SqlCondition> ComparableField::Gt(Value other) {
    return ExpressionsImpl::Compare(*this, Operator::Greater, std::move(other));
}

Ref<SqlCondition> ComparableField::Lte(Value other) {
    return ExpressionsImpl::Compare(*this, Operator::LessOrEqual, std::move(other));
}

Ref<SqlCondition> ComparableField::Gte(Value other) {
    return ExpressionsImpl::Compare(*this, Operator::GreaterOrEqual, std::move(other));
}

Ref<SqlCondition> ComparableField::Like(Value other) {
    return ExpressionsImpl::Pattern(*this, Operator::Like, other);
}

Ref<SqlCondition> ComparableField::NotLike(Value other) {
    return ExpressionsImpl::Pattern(*this, Operator::NotLike, other);
}

Ref<SqlCondition> ComparableField::In(ValueArray list) {
    return ExpressionsImpl::Membership(*this, Operator::In, Utils::ArgumentsOf(std::move(list)),
                                       EmptyList::MatchesNothing);
}

Ref<SqlCondition> ComparableField::NotIn(ValueArray list) {
    return ExpressionsImpl::Membership(*this, Operator::NotIn, Utils::ArgumentsOf(std::move(list)),
                                       EmptyList::MatchesEverything);
}

}  // namespace kestrel
