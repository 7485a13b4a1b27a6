#pragma once

#include "kestrel/relations/RelationOperations.h"

namespace kestrel {

// The six relation operations that give the same kind of result for every relation, forwarded
// once for the library's relations: each acts on the relation `Derived::Operand()` names (a
// relation itself, or the one a relation base serves).
template <class Base, class Derived>
class SharedRelationOperations : public Base {
  public:
    Ref<SqlRelation> Where(Ref<SqlCondition> condition) override {
        return RelationOperations::Where(Subject(), std::move(condition));
    }
    Ref<SqlRelation> Select(ValueArray fields) final {
        return RelationOperations::Select(Subject(), std::move(fields));
    }
    Ref<SqlJoinBuilder> Join(Ref<SqlRelation> right, std::int32_t joinType = InnerJoin) final {
        return RelationOperations::Join(Subject(), std::move(right), joinType);
    }
    Ref<SqlField> Field(std::u16string_view name) final {
        return RelationOperations::Field(Subject(), name);
    }
    Ref<SqlRelation> Union(Ref<SqlRelation> other) final {
        return RelationOperations::Union(Subject(), std::move(other), UnionKind::Union);
    }
    Ref<SqlRelation> UnionAll(Ref<SqlRelation> other) final {
        return RelationOperations::Union(Subject(), std::move(other), UnionKind::All);
    }

  protected:
    using Base::Base;

  private:
    Ref<SqlRelation> Subject() { return static_cast<Derived*>(this)->Operand(); }
};

}  // namespace kestrel
