#pragma once

#include <memory>

#include "kestrel/model/SqlElement.h"
#include "kestrel/model/ValueList.h"

namespace kestrel {

// Elements and plain values joined by a separator. The list is shared with its maker, and its
// items are examined afresh at every rendering.
class SqlElementList final : public SqlElement {
  public:
    SqlElementList(std::shared_ptr<ValueList> elements, Text separator);
    ~SqlElementList() override;

    Text TypeName() const override { return u"SqlElementList"; }
    Text ToSql() override;
    void WriteSql(SqlWriter& writer) override;
    void DetachParts(ObjectParts& parts) override;

  private:
    std::shared_ptr<ValueList> elements_;
    Text separator_;
};

}  // namespace kestrel
