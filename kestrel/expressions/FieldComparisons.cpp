#include "kestrel/expressions/FieldComparisons.h"

#include "kestrel/entry/SqlUtils.h"
#include "kestrel/expressions/ExpressionsImpl.h"

namespace kestrel {

std::shared_ptr<SqlCondition> FieldComparisons::Eq(Value other) {
    return SqlUtils::NewExpressions(left_)->Eq(std::move(other));
}

std::shared_ptr<SqlCondition> FieldComparisons::NotEq(Value other) {
    return SqlUtils::NewExpressions(left_)->NotEq(std::move(other));
}

std::shared_ptr<SqlCondition> FieldComparisons::Lt(Value other) {
    return SqlUtils::NewExpressions(left_)->Lt(std::move(other));
}

std::shared_ptr<SqlCondition> FieldComparisons::Gt(Value other) {
    return SqlUtils::NewExpressions(left_)->Gt(std::move(other));
}

std::shared_ptr<SqlCondition> FieldComparisons::Lte(Value other) {
    return SqlUtils::NewExpressions(left_)->Lte(std::move(other));
}

std::shared_ptr<SqlCondition> FieldComparisons::Gte(Value other) {
    return SqlUtils::NewExpressions(left_)->Gte(std::move(other));
}

std::shared_ptr<SqlCondition> FieldComparisons::Like(Value other) {
    return SqlUtils::NewExpressions(left_)->IsLike(std::move(other));
}

std::shared_ptr<SqlCondition> FieldComparisons::NotLike(Value other) {
    return SqlUtils::NewExpressions(left_)->IsNotLike(std::move(other));
}

std::shared_ptr<SqlCondition> FieldComparisons::In(ValueArray list) {
    return SqlUtils::NewExpressions(left_)->IsIn(ValueArray{Value(std::move(list))});
}

std::shared_ptr<SqlCondition> FieldComparisons::NotIn(ValueArray list) {
    return SqlUtils::NewExpressions(left_)->IsNotIn(ValueArray{Value(std::move(list))});
}

}  // namespace kestrel
