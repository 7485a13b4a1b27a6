#include "kestrel/expressions/ConditionCombining.h"

#include "kestrel/expressions/Grouping.h"
#include "kestrel/expressions/SqlBinaryCondition.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/PartRelease.h"

namespace kestrel {

namespace {

std::shared_ptr<SqlElement> OperandElement(const std::shared_ptr<SqlCondition>& condition) {
    if (!condition) {
        return nullptr;
    }
    if (Node* node = condition->LibraryNode()) {
        return std::shared_ptr<SqlElement>(condition, node);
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
    return MakeObject<SqlBinaryCondition>(OperandElement(self), Operator::And, std::move(right));
}

std::shared_ptr<SqlCondition> CombineOr(std::shared_ptr<SqlCondition> self,
                                        std::shared_ptr<SqlCondition> other) {
    std::shared_ptr<SqlElement> right = OperandElement(other);
    return MakeObject<Grouping>(
        MakeObject<SqlBinaryCondition>(OperandElement(self), Operator::Or, std::move(right)));
}

}  // namespace kestrel
