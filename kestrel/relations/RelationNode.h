#pragma once

#include "kestrel/model/NamedRelation.h"

namespace kestrel {

// A relation of the library: a table, query, join or union. The shared relation operations act
// on the relation itself, and its alias is changed in place by As.
class RelationNode : public NamedRelation {
  public:
    Text ToSql() final;

    Ref<SqlRelation> Where(Ref<SqlCondition> condition) override;
    Ref<SqlRelation> Select(ValueArray fields) final;
    Ref<SqlJoinBuilder> Join(Ref<SqlRelation> right, std::int32_t joinType = InnerJoin) final;
    Ref<SqlField> Field(std::u16string_view name) final;
    Ref<SqlRelation> Union(Ref<SqlRelation> other) final;
    Ref<SqlRelation> UnionAll(Ref<SqlRelation> other) final;

    Text Alias() final { return Text(alias_.View()); }
    // Changes this relation in place and returns it.
    Ref<SqlRelation> As(std::u16string_view alias) final;

  protected:
    explicit RelationNode(Kind kind) noexcept : NamedRelation(kind) {}
    RelationNode(Kind kind, std::u16string_view name) : NamedRelation(kind, name) {}
    // The alias, or a query's or union's refusal to be named without one.
    std::u16string_view AliasOrNameError();
};

}  // namespace kestrel
