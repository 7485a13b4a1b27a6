#include "kestrel/expressions/ConditionCombining.h"

#include "kestrel/expressions/Grouping.h"
#include "kestrel/expressions/SqlBinaryCondition.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/PartRelease.h"

namespace kestrel {

namespace {

std::shared_ptr<SqlElement> OperandElement(std::shared_ptr<SqlCondition>&& condition) {
    if (!condition) {
        return nullptr;
    }
    if (Node* node = condition->LibraryNode()) {
        return std::shared_ptr<SqlElement>(std::move(condition), node);
    }
    std::shared_ptr<SqlElement> element = condition->AsElement();
    if (!element) {
        throw TypeMismatchError();
    }
    return element;
}

}  // namespace

std::shared_ptr<SqlCondition> CombineAnd(std::shared_ptr<SqlElement>&& self,
                                         std::shared_ptr<SqlCondition> other) {
    return MakeObject<SqlBinaryCondition>(std::move(self), Operator::And,
                                          OperandElement(std::move(other)));
}

std::shared_ptr<SqlCondition> CombineOr(std::shared_ptr<SqlElement>&& self,
                                        std::shared_ptr<SqlCondition> other) {
    return MakeObject<Grouping>(MakeObject<SqlBinaryCondition>(std::move(self), Operator::Or,
                                                               OperandElement(std::move(other))));
}

}  // namespace kestrel
