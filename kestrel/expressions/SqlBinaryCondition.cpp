#include "kestrel/expressions/SqlBinaryCondition.h"

#include "kestrel/expressions/ConditionCombining.h"
#include "kestrel/model/PartRelease.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

SqlBinaryCondition::SqlBinaryCondition(std::shared_ptr<SqlElement> left, Text op,
                                       std::shared_ptr<SqlElement> right)
    : Node(NodeRole::Condition),
      left_(std::move(left)),
      right_(std::move(right)),
      spacedOperator_(op.size() + 2, u' ') {
    spacedOperator_.replace(1, op.size(), op);
}

void SqlBinaryCondition::WriteSql(SqlWriter& writer) {
    writer.Part(left_.get());
    writer.Append(spacedOperator_);
    writer.Part(right_.get());
}

std::shared_ptr<SqlCondition> SqlBinaryCondition::And(std::shared_ptr<SqlCondition> other) {
    return CombineAnd(SharedFromThis<SqlCondition>(this), std::move(other));
}

std::shared_ptr<SqlCondition> SqlBinaryCondition::Or(std::shared_ptr<SqlCondition> other) {
    return CombineOr(SharedFromThis<SqlCondition>(this), std::move(other));
}

void SqlBinaryCondition::DetachParts(ObjectParts& parts) {
    parts.Add(std::move(left_));
    parts.Add(std::move(right_));
}

}  // namespace kestrel
