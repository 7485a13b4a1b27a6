#include "kestrel/expressions/SqlBinaryCondition.h"

#include "kestrel/expressions/ConditionCombining.h"
#include "kestrel/model/Joined.h"
#include "kestrel/model/PartRelease.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

SqlBinaryCondition::SqlBinaryCondition(std::shared_ptr<SqlElement> left, Text op,
                                       std::shared_ptr<SqlElement> right)
    : left_(std::move(left)), operator_(std::move(op)), right_(std::move(right)) {}

SqlBinaryCondition::~SqlBinaryCondition() {
    ReleaseOwnParts(*this);
}

Text SqlBinaryCondition::ToSql() {
    return SqlWriter::Render(*this);
}

void SqlBinaryCondition::WriteSql(SqlWriter& writer) {
    writer.Element(left_);
    writer.Append(Joined({u" ", operator_, u" "}));
    writer.Element(right_);
}

std::shared_ptr<SqlCondition> SqlBinaryCondition::And(std::shared_ptr<SqlCondition> other) {
    return CombineAnd(SharedFromThis<SqlCondition>(this), std::move(other));
}

std::shared_ptr<SqlCondition> SqlBinaryCondition::Or(std::shared_ptr<SqlCondition> other) {
    return CombineOr(SharedFromThis<SqlCondition>(this), std::move(other));
}

void SqlBinaryCondition::DetachParts(ObjectParts& parts) {
    parts.push_back(std::move(left_));
    parts.push_back(std::move(right_));
}

}  // namespace kestrel
