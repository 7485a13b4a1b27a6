#pragma once

#include "kestrel/model/NamedRelation.h"
#include "kestrel/relations/SharedRelationOperations.h"

namespace kestrel {

// A relation of the library: a table, query, join or union. The shared relation operations act
// on the relation itself, and its alias is changed in place by As.
class RelationNode : public SharedRelationOperations<NamedRelation, RelationNode> {
  public:
    Text ToSql() final;

    Text Alias() final { return Text(alias_.View()); }
    // Changes this relation in place and returns it.
    Ref<SqlRelation> As(std::u16string_view alias) final;

  protected:
    explicit RelationNode(Kind kind) noexcept : SharedRelationOperations(kind) {}
    RelationNode(Kind kind, std::u16string_view name) : SharedRelationOperations(kind, name) {}
    // The alias, or a query's or union's refusal to be named without one.
    std::u16string_view AliasOrNameError();

  private:
    friend SharedRelationOperations;
    Ref<SqlRelation> Operand() { return Ref<SqlRelation>(this); }
};

}  // namespace kestrel
