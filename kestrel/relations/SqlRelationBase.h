#pragma once

#include "kestrel/model/SqlRelation.h"
#include "kestrel/relations/SharedRelationOperations.h"

namespace kestrel {

// The relation operations that give the same kind of result for every relation, over the
// relation it serves (a client's relation, say); every object it makes refers to the served
// relation, never to the base. It is no element and has neither name nor alias.
class SqlRelationBase final : public SharedRelationOperations<SqlRelation, SqlRelationBase> {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::RelationBase;
    }
    explicit SqlRelationBase(Ref<SqlRelation> relation) noexcept
        : SharedRelationOperations(Kind::RelationBase), relation_(std::move(relation)) {}

    // Raises TypeMismatchError: it writes no SQL of its own.
    Text ToSql() override;

    // Every relation class answers these itself.
    Text Alias() override;
    Text Name() override;
    Ref<SqlRelation> As(std::u16string_view alias) override;

    // The relation it serves: what the extension's operations work on.
    const Ref<SqlRelation>& Served() const noexcept { return relation_; }

  private:
    friend SharedRelationOperations;
    const Ref<SqlRelation>& Operand() const noexcept { return relation_; }

    Ref<SqlRelation> relation_;
};

}  // namespace kestrel
