#pragma once

#include "kestrel/expressions/ElementNode.h"

namespace kestrel {

// An item of an ORDER BY: «element ASC» or «element DESC». Its kind is its own, so that OrderBy
// tells it at once; clients see it as a SqlElementList (an element and a keyword).
class SqlOrdering final : public ElementNode {
  public:
    enum class Direction : std::uint8_t { Ascending, Descending };

    SqlOrdering(Ref<SqlElement> element, Direction direction) noexcept
        : ElementNode(Kind::Ordering), element_(std::move(element)) {
        variety_ = static_cast<std::uint8_t>(direction);
    }

    const Ref<SqlElement>& Element() const noexcept { return element_; }

  private:
    void Describe(SqlWriter& out) const override;

    Ref<SqlElement> element_;
};

}  // namespace kestrel
