#pragma once

#include "kestrel/expressions/ElementNode.h"
#include "kestrel/model/CompactText.h"

namespace kestrel {

// A fixed piece of SQL, written unchanged.
class SqlKeyword final : public ElementNode {
  public:
    explicit SqlKeyword(CompactText text) noexcept
        : ElementNode(Kind::Keyword), text_(std::move(text)) {}

  private:
    void Describe(SqlWriter& out) const override;

    CompactText text_;
};

}  // namespace kestrel
