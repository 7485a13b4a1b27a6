#include "kestrel/expressions/ConditionCombining.h"

#include "kestrel/entry/SqlUtils.h"
#include "kestrel/expressions/Grouping.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/SqlElement.h"

namespace kestrel {

namespace {

std::shared_ptr<SqlElement> OperandElement(const std::shared_ptr<SqlCondition>& condition) {
    if (!condition) {
        return nullptr;
    }
    std::shared_ptr<SqlElement> element = condition->AsElement();
    if (!element) {
        throw TypeMismatchError();
    }
    return element;
}

}  // namespace

std::shared_ptr<SqlCondition> CombineAnd(std::shared_ptr<SqlCondition> self,
                                         std::shared_ptr<SqlCondition> other) {
    std::shared_ptr<SqlElement> right = OperandElement(other);
    return SqlUtils::NewBinaryCondition(OperandElement(self), u"AND", std::move(right));
}

std::shared_ptr<SqlCondition> CombineOr(std::shared_ptr<SqlCondition> self,
                                        std::shared_ptr<SqlCondition> other) {
    std::shared_ptr<SqlElement> right = OperandElement(other);
    std::shared_ptr<SqlCondition> either =
        SqlUtils::NewBinaryCondition(OperandElement(self), u"OR", std::move(right));
    return SqlUtils::NewGrouping(either->AsElement());
}

}  // namespace kestrel
