#pragma once

#include "kestrel/model/SqlElement.h"

namespace kestrel {

// An element of the library that is nothing more: a literal, a keyword, a list.
class ElementNode : public SqlElement {
  public:
    Text ToSql() final;

  protected:
    explicit ElementNode(Kind kind) noexcept : SqlElement(kind) {}
};

}  // namespace kestrel
