#pragma once

#include "kestrel/expressions/ElementNode.h"

namespace kestrel {

// An item of an ORDER BY: «element ASC» or «element DESC». Clients see it as a SqlElementList
// (an element and a keyword), whose kind it shares.
class SqlOrdering final : public ElementNode {
  public:
    SqlOrdering(Ref<SqlElement> element, bool descending) noexcept
        : ElementNode(Kind::ElementList), element_(std::move(element)), descending_(descending) {}

  private:
    void Describe(SqlWriter& out) const override;

    Ref<SqlElement> element_;
    bool descending_;
};

}  // namespace kestrel
