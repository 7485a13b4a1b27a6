#include "kestrel/expressions/ConditionNode.h"

#include "kestrel/expressions/Grouping.h"
#include "kestrel/expressions/SqlBinaryCondition.h"
#include "kestrel/model/Errors.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

namespace {

Ref<SqlElement> OperandElement(Ref<SqlCondition>&& condition) {
    if (!condition) {
        return nullptr;
    }
    if (!condition->IsForeign()) {
        return std::move(condition);
    }
    Ref<SqlElement> element = As<SqlElement>(condition);
    if (!element) {
        throw TypeMismatchError();
    }
    return element;
}

}  // namespace

Text ConditionNode::ToSql() {
    return SqlWriter::Render(*this);
}

Ref<SqlCondition> ConditionNode::And(Ref<SqlCondition> other) {
    return MakeRef<SqlBinaryCondition>(Ref<SqlElement>(this), Operator::And,
                                       OperandElement(std::move(other)));
}

Ref<SqlCondition> ConditionNode::Or(Ref<SqlCondition> other) {
    return MakeRef<Grouping>(MakeRef<SqlBinaryCondition>(Ref<SqlElement>(this), Operator::Or,
                                                         OperandElement(std::move(other))));
}

}  // namespace kestrel
