#pragma once

#include <memory>

#include "kestrel/model/PartRelease.h"
#include "kestrel/model/ValueList.h"
#include "kestrel/render/Node.h"

namespace kestrel {

// Elements and plain values joined by a separator. The list is shared with its maker, and its
// items are examined afresh at every rendering.
class SqlElementList final : public Node {
  public:
    SqlElementList(std::shared_ptr<ValueList>&& elements, Text&& separator);

    Text TypeName() const override { return u"SqlElementList"; }
    void WriteSql(SqlWriter& writer) override;
    void DetachParts(ObjectParts& parts) override { parts.Add(std::move(elements_)); }

  private:
    std::shared_ptr<ValueList> elements_;
    Text separator_;
};

}  // namespace kestrel
