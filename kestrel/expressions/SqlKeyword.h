#pragma once

#include "kestrel/expressions/ElementNode.h"
#include "kestrel/model/CompactText.h"

namespace kestrel {

// A fixed piece of SQL, written unchanged.
class SqlKeyword final : public ElementNode {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept { return object.GetKind() == Kind::Keyword; }
    explicit SqlKeyword(CompactText text) noexcept
        : ElementNode(Kind::Keyword), text_(std::move(text)) {}

  private:
    void Describe(SqlWriter& out) const override;

    CompactText text_;
};

}  // namespace kestrel
