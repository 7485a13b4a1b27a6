#include "kestrel/expressions/SqlBinaryCondition.h"

#include "kestrel/expressions/ConditionCombining.h"
#include "kestrel/expressions/SqlLiteral.h"
#include "kestrel/model/PartRelease.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

const Text& SpacedText(Operator op) {
    static const Text texts[] = {u" = ",  u" != ",     u" < ",        u" > ",  u" <= ",
                                 u" >= ", u" LIKE ",   u" NOT LIKE ", u" IN ", u" NOT IN ",
                                 u" IS ", u" IS NOT ", u" AND ",      u" OR "};
    return texts[static_cast<std::size_t>(op)];
}

std::u16string_view BareText(Operator op) {
    const std::u16string_view spaced = SpacedText(op);
    return spaced.substr(1, spaced.size() - 2);
}

SqlBinaryCondition::SqlBinaryCondition(std::shared_ptr<SqlElement> left, Text op,
                                       std::shared_ptr<SqlElement> right)
    : Node(NodeRole::Condition), left_(std::move(left)), right_(std::move(right)) {
    Text spaced(op.size() + 2, u' ');
    spaced.replace(1, op.size(), op);
    spacedOperator_.reset(new const Text(std::move(spaced)));
}

SqlBinaryCondition::SqlBinaryCondition(std::shared_ptr<SqlElement>&& left, Operator op,
                                       std::shared_ptr<SqlElement>&& right)
    : Node(NodeRole::Condition),
      left_(std::move(left)),
      right_(std::move(right)),
      spacedOperator_(&SpacedText(op)) {}

SqlBinaryCondition::SqlBinaryCondition(std::shared_ptr<SqlElement>&& left, Operator op,
                                       Value&& literal)
    : Node(NodeRole::Condition),
      left_(std::move(left)),
      right_((SqlLiteral::Checked(literal), std::move(literal))),
      spacedOperator_(&SpacedText(op)) {}

void SqlBinaryCondition::WriteSql(SqlWriter& writer) {
    writer.Part(left_.get());
    if (writer.WritingNow()) {
        ContinueSql(writer, 0);
    } else {
        writer.Finish(*this, 0);
    }
}

// The operator and the right-hand side, once the left-hand side is written.
void SqlBinaryCondition::ContinueSql(SqlWriter& writer, std::uint32_t) {
    writer.Write(*spacedOperator_);
    if (right_.IsObject()) {
        writer.Part(right_.ObjectPointer());
    } else {
        SqlLiteral::AppendLiteral(writer, right_);
    }
}

std::shared_ptr<SqlCondition> SqlBinaryCondition::And(std::shared_ptr<SqlCondition> other) {
    return CombineAnd(SharedFromThis<SqlElement>(this), std::move(other));
}

std::shared_ptr<SqlCondition> SqlBinaryCondition::Or(std::shared_ptr<SqlCondition> other) {
    return CombineOr(SharedFromThis<SqlElement>(this), std::move(other));
}

}  // namespace kestrel
