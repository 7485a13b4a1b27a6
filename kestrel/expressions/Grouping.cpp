#include "kestrel/expressions/Grouping.h"

#include "kestrel/expressions/ConditionCombining.h"
#include "kestrel/model/PartRelease.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

Grouping::Grouping(std::shared_ptr<SqlElement>&& element)
    : Node(NodeRole::Condition), element_(std::move(element)) {}

void Grouping::WriteSql(SqlWriter& writer) {
    writer.Append(u"(");
    writer.Part(element_.get());
    if (writer.WritingNow()) {
        ContinueSql(writer, 0);
    } else {
        writer.Finish(*this, 0);
    }
}

void Grouping::ContinueSql(SqlWriter& writer, std::uint32_t) {
    writer.Write(u')');
}

std::shared_ptr<SqlCondition> Grouping::And(std::shared_ptr<SqlCondition> other) {
    return CombineAnd(SharedFromThis<SqlElement>(this), std::move(other));
}

std::shared_ptr<SqlCondition> Grouping::Or(std::shared_ptr<SqlCondition> other) {
    return CombineOr(SharedFromThis<SqlElement>(this), std::move(other));
}

}  // namespace kestrel
