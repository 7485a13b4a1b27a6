#pragma once

#include "kestrel/expressions/ElementNode.h"

namespace kestrel {

// An item of an ORDER BY: «element ASC» or «element DESC». Its kind is its own, so that OrderBy
// tells it at once; clients see it as a SqlElementList (an element and a keyword).
class SqlOrdering final : public ElementNode {
  public:
    SqlOrdering(Ref<SqlElement> element, bool descending) noexcept
        : ElementNode(Kind::Ordering), element_(std::move(element)), descending_(descending) {}

  private:
    void Describe(SqlWriter& out) const override;

    Ref<SqlElement> element_;
    bool descending_;
};

}  // namespace kestrel
