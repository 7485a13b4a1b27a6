#pragma once

#include "kestrel/relations/RelationForwarding.h"

namespace kestrel {

// A table by name: the leaf of every relation tree.
class SqlTable final : public RelationForwarding {
  public:
    explicit SqlTable(Text&& name) : name_(std::move(name)) {}

    Text TypeName() const override { return u"SqlTable"; }
    void WriteSql(SqlWriter& writer) override;

    Text Alias() override { return alias_; }
    Text Name() override { return name_; }
    // Changes this table in place and returns it.
    std::shared_ptr<SqlRelation> As(Text alias) override;
    std::u16string_view Qualifier(Text& scratch) override;

  private:
    Text name_;
    Text alias_;
};

}  // namespace kestrel
