#pragma once

#include "kestrel/render/Node.h"

namespace kestrel {

// A fixed piece of SQL, written unchanged.
class SqlKeyword final : public Node {
  public:
    explicit SqlKeyword(Text text) : Node(NodeRole::Element), text_(std::move(text)) {}

    Text TypeName() const override { return u"SqlKeyword"; }
    void WriteSql(SqlWriter& writer) override;

  private:
    Text text_;
};

}  // namespace kestrel
