#pragma once

#include <string_view>

#include "kestrel/expressions/ConditionNode.h"

namespace kestrel {

// A keyword and one element in parentheses: «NOT (condition)», «EXISTS (query)». A condition of
// the library; clients see it as a Grouping (one element in parentheses).
class SqlPrefixed final : public ConditionNode {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::Prefixed;
    }
    // What the element must be when it renders.
    enum class Operand : std::uint8_t {
        Condition,  // NOT: any element
        Subquery,   // EXISTS: a query without an alias (a derived table's text is no subquery)
    };

    // `keyword` is a literal of the program, with its trailing space ("NOT ").
    SqlPrefixed(std::u16string_view keyword, Ref<SqlElement> element, Operand operand) noexcept
        : ConditionNode(Kind::Prefixed),
          element_(std::move(element)),
          keyword_(keyword),
          operand_(operand) {}

    // Its part, for the walks that look into a condition.
    const SqlElement* Element() const noexcept { return element_.get(); }

  private:
    void Describe(SqlWriter& out) const override;

    Ref<SqlElement> element_;
    std::u16string_view keyword_;
    Operand operand_;
};

}  // namespace kestrel
