#pragma once

#include "kestrel/expressions/ConditionNode.h"

namespace kestrel {

// One element in parentheses.
class Grouping final : public ConditionNode {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::Grouping;
    }
    explicit Grouping(Ref<SqlElement> element) noexcept
        : ConditionNode(Kind::Grouping), element_(std::move(element)) {}

    // Its part, for the walks that look into a condition.
    const SqlElement* Element() const noexcept { return element_.get(); }

  private:
    void Describe(SqlWriter& out) const override;

    Ref<SqlElement> element_;
};

}  // namespace kestrel
