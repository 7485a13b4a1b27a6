#include "kestrel/expressions/ComparableField.h"

#include "kestrel/entry/SqlUtils.h"
#include "kestrel/expressions/ExpressionsImpl.h"

namespace kestrel {

std::shared_ptr<ExpressionsImpl> ComparableField::Builder() {
    return SqlUtils::NewExpressions(SharedFromThis<SqlElement>(this));
}

std::shared_ptr<SqlCondition> ComparableField::Eq(Value other) {
    return Builder()->Eq(std::move(other));
}

std::shared_ptr<SqlCondition> ComparableField::NotEq(Value other) {
    return Builder()->NotEq(std::move(other));
}

std::shared_ptr<SqlCondition> ComparableField::Lt(Value other) {
    return Builder()->Lt(std::move(other));
}

std::shared_ptr<SqlCondition> ComparableField::Gt(Value other) {
    return Builder()->Gt(std::move(other));
}

std::shared_ptr<SqlCondition> ComparableField::Lte(Value other) {
    return Builder()->Lte(std::move(other));
}

std::shared_ptr<SqlCondition> ComparableField::Gte(Value other) {
    return Builder()->Gte(std::move(other));
}

std::shared_ptr<SqlCondition> ComparableField::Like(Value other) {
    return Builder()->IsLike(std::move(other));
}

std::shared_ptr<SqlCondition> ComparableField::NotLike(Value other) {
    return Builder()->IsNotLike(std::move(other));
}

std::shared_ptr<SqlCondition> ComparableField::In(ValueArray list) {
    return Builder()->IsIn(ValueArray{Value(std::move(list))});
}

std::shared_ptr<SqlCondition> ComparableField::NotIn(ValueArray list) {
    return Builder()->IsNotIn(ValueArray{Value(std::move(list))});
}

}  // namespace kestrel
