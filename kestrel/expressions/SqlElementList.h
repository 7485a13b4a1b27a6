#pragma once

#include "kestrel/expressions/ElementNode.h"
#include "kestrel/model/CompactText.h"
#include "kestrel/model/ValueList.h"

namespace kestrel {

// Elements and plain values joined by a separator. The list is shared with its maker, and its
// items are examined afresh at every rendering.
class SqlElementList final : public ElementNode {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::ElementList;
    }
    SqlElementList(Ref<ValueList> elements, CompactText separator) noexcept
        : ElementNode(Kind::ElementList),
          elements_(std::move(elements)),
          separator_(std::move(separator)) {}

    // Its items, for the walks that look into an expression.
    const ValueList* Elements() const noexcept { return elements_.get(); }

  private:
    void Describe(SqlWriter& out) const override;

    Ref<ValueList> elements_;
    CompactText separator_;
};

}  // namespace kestrel
