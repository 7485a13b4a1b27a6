#pragma once

#include "kestrel/expressions/ConditionNode.h"
#include "kestrel/expressions/SqlBinaryCondition.h"
#include "kestrel/model/Value.h"
#include "kestrel/model/ValueVector.h"

namespace kestrel {

// Who made a membership test: In, or InArray of the extension, which writes its parts for their
// places wherever it stands and takes a relation as its one item for a subquery.
enum class MembershipOrigin : std::uint8_t { In, InArray };

// left IN (items) or left NOT IN (items), the items written as elements or literals. The node
// keeps the items itself: they are the condition's own, taken from the array it was made from,
// and never change. Clients see a SqlBinaryCondition.
class SqlMembership final : public ConditionNode {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::Membership;
    }
    SqlMembership(Ref<SqlElement> left, Operator op, ValueVector&& items,
                  MembershipOrigin origin = MembershipOrigin::In) noexcept
        : ConditionNode(Kind::Membership), left_(std::move(left)), items_(std::move(items)) {
        variety_ = static_cast<std::uint8_t>(static_cast<std::uint8_t>(op) |
                                             (origin == MembershipOrigin::InArray ? kInArray : 0));
    }

    // Its parts, for the walks that look into a condition.
    const SqlElement* Left() const noexcept { return left_.get(); }
    const ValueVector& Items() const noexcept { return items_; }

  private:
    // The operator is kept in the low bits of the header's variety, the origin above them.
    static constexpr std::uint8_t kInArray = 0x80;

    void Describe(SqlWriter& out) const override;

    Ref<SqlElement> left_;
    ValueVector items_;
};

}  // namespace kestrel
