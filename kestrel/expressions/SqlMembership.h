#pragma once

#include "kestrel/expressions/ConditionNode.h"
#include "kestrel/expressions/SqlBinaryCondition.h"
#include "kestrel/model/Value.h"
#include "kestrel/model/ValueVector.h"

namespace kestrel {

// left IN (items) or left NOT IN (items), the items written as elements or literals. The node
// keeps the items itself: they are the condition's own, taken from the array it was made from,
// and never change. Clients see a SqlBinaryCondition.
class SqlMembership final : public ConditionNode {
  public:
    SqlMembership(Ref<SqlElement> left, Operator op, ValueVector&& items) noexcept
        : ConditionNode(Kind::Condition), left_(std::move(left)), items_(std::move(items)) {
        variety_ = static_cast<std::uint8_t>(op);
    }

  private:
    void Describe(SqlWriter& out) const override;

    Ref<SqlElement> left_;
    ValueVector items_;
};

}  // namespace kestrel
