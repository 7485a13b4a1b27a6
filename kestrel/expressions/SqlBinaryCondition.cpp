#include "kestrel/expressions/SqlBinaryCondition.h"

#include <array>

#include "kestrel/expressions/ConditionCombining.h"
#include "kestrel/expressions/SqlLiteral.h"
#include "kestrel/model/PartRelease.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

namespace {

// The operators the library itself writes, spaced, so that a condition points at one of them.
constexpr std::array<std::u16string_view, 14> kSpacedOperators{
    u" = ",    u" != ",     u" < ",  u" > ",      u" <= ", u" >= ",     u" LIKE ",
    u" NOT LIKE ", u" IN ", u" NOT IN ", u" IS ", u" IS NOT ", u" AND ", u" OR "};

}  // namespace

SqlBinaryCondition::SqlBinaryCondition(std::shared_ptr<SqlElement> left, Text op,
                                       std::shared_ptr<SqlElement> right)
    : Node(NodeRole::Condition), left_(std::move(left)), right_(std::move(right)) {
    SetOperator(op);
}

SqlBinaryCondition::SqlBinaryCondition(std::shared_ptr<SqlElement> left, Text op, Value literal)
    : Node(NodeRole::Condition),
      left_(std::move(left)),
      right_((SqlLiteral::Checked(literal), std::move(literal))) {
    SetOperator(op);
}

void SqlBinaryCondition::SetOperator(const Text& op) {
    for (std::u16string_view spaced : kSpacedOperators) {
        if (spaced.substr(1, spaced.size() - 2) == op) {
            spacedOperator_ = spaced;
            return;
        }
    }
    Text spaced(op.size() + 2, u' ');
    spaced.replace(1, op.size(), op);
    ownOperator_ = std::make_unique<const Text>(std::move(spaced));
    spacedOperator_ = *ownOperator_;
}

void SqlBinaryCondition::WriteSql(SqlWriter& writer) {
    writer.Part(left_.get());
    writer.Append(spacedOperator_);
    if (right_.IsObject()) {
        writer.Part(right_.ObjectPointer());
    } else if (writer.WritingNow()) {
        SqlLiteral::AppendLiteral(writer.Output(), right_);
    } else {
        writer.Continue(*this, 0);
    }
}

void SqlBinaryCondition::ContinueSql(SqlWriter& writer, std::uint32_t) {
    SqlLiteral::AppendLiteral(writer.Output(), right_);
}

std::shared_ptr<SqlCondition> SqlBinaryCondition::And(std::shared_ptr<SqlCondition> other) {
    return CombineAnd(SharedFromThis<SqlCondition>(this), std::move(other));
}

std::shared_ptr<SqlCondition> SqlBinaryCondition::Or(std::shared_ptr<SqlCondition> other) {
    return CombineOr(SharedFromThis<SqlCondition>(this), std::move(other));
}

void SqlBinaryCondition::DetachParts(ObjectParts& parts) {
    parts.Add(std::move(left_));
    parts.Add(right_.TakeObject());
}

}  // namespace kestrel
