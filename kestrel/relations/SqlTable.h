#pragma once

#include "kestrel/relations/RelationNode.h"

namespace kestrel {

// A table by name: the leaf of every relation tree.
class SqlTable final : public RelationNode {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept { return object.GetKind() == Kind::Table; }
    explicit SqlTable(std::u16string_view name) : RelationNode(Kind::Table, name) {}

    Text Name() override { return Text(name_.View()); }
    // Its name and alias as it keeps them, for a write that writes them apart.
    const CompactText& NameText() const noexcept { return name_; }
    const CompactText& AliasText() const noexcept { return alias_; }
    const CompactText& TableName() const noexcept { return name_; }

  private:
    void Describe(SqlWriter& out) const override;
    // Its name and alias, as a source writes them.
    void DescribeSource(SqlWriter& out) const;
};

}  // namespace kestrel
