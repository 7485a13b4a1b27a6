#include "kestrel/expressions/ComparableField.h"

#include "kestrel/expressions/ExpressionsImpl.h"
#include "kestrel/util/Utils.h"

namespace kestrel {

std::shared_ptr<SqlCondition> ComparableField::Eq(Value other) {
    return ExpressionsImpl::EqualityOrNull(Self(), Operator::Equal, Operator::Is, std::move(other));
}

std::shared_ptr<SqlCondition> ComparableField::NotEq(Value other) {
    return ExpressionsImpl::EqualityOrNull(Self(), Operator::NotEqual, Operator::IsNot,
                                           std::move(other));
}

std::shared_ptr<SqlCondition> ComparableField::Lt(Value other) {
    return ExpressionsImpl::Compare(Self(), Operator::Less, std::move(other));
}

std::shared_ptr<SqlCondition> ComparableField::Gt(Value other) {
    return ExpressionsImpl::Compare(Self(), Operator::Greater, std::move(other));
}

std::shared_ptr<SqlCondition> ComparableField::Lte(Value other) {
    return ExpressionsImpl::Compare(Self(), Operator::LessOrEqual, std::move(other));
}

std::shared_ptr<SqlCondition> ComparableField::Gte(Value other) {
    return ExpressionsImpl::Compare(Self(), Operator::GreaterOrEqual, std::move(other));
}

std::shared_ptr<SqlCondition> ComparableField::Like(Value other) {
    return ExpressionsImpl::Pattern(Self(), Operator::Like, std::move(other));
}

std::shared_ptr<SqlCondition> ComparableField::NotLike(Value other) {
    return ExpressionsImpl::Pattern(Self(), Operator::NotLike, std::move(other));
}

std::shared_ptr<SqlCondition> ComparableField::In(ValueArray list) {
    return ExpressionsImpl::Membership(Self(), Operator::In, Utils::ArgumentListOf(std::move(list)),
                                       false);
}

std::shared_ptr<SqlCondition> ComparableField::NotIn(ValueArray list) {
    return ExpressionsImpl::Membership(Self(), Operator::NotIn,
                                       Utils::ArgumentListOf(std::move(list)), true);
}

}  // namespace kestrel
