#include "kestrel/expressions/ComparableField.h"

#include "kestrel/expressions/ExpressionsImpl.h"
#include "kestrel/util/Utils.h"

namespace kestrel {

std::shared_ptr<SqlCondition> ComparableField::Eq(Value other) {
    return ExpressionsImpl::EqualityOrNull(Self(), SpacedOperator{u" = "}, SpacedOperator{u" IS "},
                                           other);
}

std::shared_ptr<SqlCondition> ComparableField::NotEq(Value other) {
    return ExpressionsImpl::EqualityOrNull(Self(), SpacedOperator{u" != "},
                                           SpacedOperator{u" IS NOT "}, other);
}

std::shared_ptr<SqlCondition> ComparableField::Lt(Value other) {
    return ExpressionsImpl::Compare(Self(), SpacedOperator{u" < "}, other);
}

std::shared_ptr<SqlCondition> ComparableField::Gt(Value other) {
    return ExpressionsImpl::Compare(Self(), SpacedOperator{u" > "}, other);
}

std::shared_ptr<SqlCondition> ComparableField::Lte(Value other) {
    return ExpressionsImpl::Compare(Self(), SpacedOperator{u" <= "}, other);
}

std::shared_ptr<SqlCondition> ComparableField::Gte(Value other) {
    return ExpressionsImpl::Compare(Self(), SpacedOperator{u" >= "}, other);
}

std::shared_ptr<SqlCondition> ComparableField::Like(Value other) {
    return ExpressionsImpl::Pattern(Self(), SpacedOperator{u" LIKE "}, other);
}

std::shared_ptr<SqlCondition> ComparableField::NotLike(Value other) {
    return ExpressionsImpl::Pattern(Self(), SpacedOperator{u" NOT LIKE "}, other);
}

std::shared_ptr<SqlCondition> ComparableField::In(ValueArray list) {
    return ExpressionsImpl::Membership(Self(), SpacedOperator{u" IN "},
                                       Utils::ArgumentListOf(std::move(list)), false);
}

std::shared_ptr<SqlCondition> ComparableField::NotIn(ValueArray list) {
    return ExpressionsImpl::Membership(Self(), SpacedOperator{u" NOT IN "},
                                       Utils::ArgumentListOf(std::move(list)), true);
}

}  // namespace kestrel
