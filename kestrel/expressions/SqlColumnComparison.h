#pragma once

#include "kestrel/expressions/ConditionNode.h"
#include "kestrel/expressions/SqlBinaryCondition.h"
#include "kestrel/expressions/SqlFieldImpl.h"
#include "kestrel/model/CompactText.h"
#include "kestrel/model/Value.h"

namespace kestrel {

// A column of a relation compared with a value or an element: "T.A = 1". The most common
// condition of all, so it keeps the column's relation and name itself rather than the field
// object, which the statement then does not hold. A field never changes once made, so the
// text is the same; clients see a SqlBinaryCondition.
class SqlColumnComparison final : public ConditionNode {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::ColumnComparison;
    }
    SqlColumnComparison(const SqlFieldImpl& column, Operator op, Value right) noexcept
        : ConditionNode(Kind::ColumnComparison),
          relation_(column.Relation()),
          name_(column.Name()),
          right_(std::move(right)) {
        variety_ = static_cast<std::uint8_t>(op);
    }

    // The compared side, for the walks that look into a condition.
    const Value& Right() const noexcept { return right_; }

  private:
    void Describe(SqlWriter& out) const override;

    Ref<SqlRelation> relation_;
    CompactText name_;
    Value right_;  // an element (as an object), or the value of a literal
};

}  // namespace kestrel
