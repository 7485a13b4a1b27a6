#pragma once

#include "kestrel/expressions/ComparableField.h"
#include "kestrel/model/SqlRelation.h"

namespace kestrel {

// A named column of a relation. It asks the relation for its alias (or name) each time it
// renders, so an alias given to the relation later shows. Most fields have no alias of their
// own: one that has is a SqlAliasedField, so the others hold no room for it.
class SqlFieldImpl : public ComparableField {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::Field || object.GetKind() == Kind::AliasedField;
    }
    SqlFieldImpl(Ref<SqlRelation> relation, std::u16string_view name)
        : ComparableField(Kind::Field), relation_(std::move(relation)), name_(name) {}

    Ref<SqlField> As(std::u16string_view alias) final;

    const Ref<SqlRelation>& Relation() const noexcept { return relation_; }
    const CompactText& Name() const noexcept { return name_; }

  protected:
    SqlFieldImpl(const Ref<SqlRelation>& relation, const CompactText& name, Kind kind) noexcept
        : ComparableField(kind), relation_(relation), name_(name) {}
    void Describe(SqlWriter& out) const override;

  private:
    Ref<SqlRelation> relation_;
    CompactText name_;
};

// The same column under an alias of its own: "T.Name AS N".
class SqlAliasedField final : public SqlFieldImpl {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::AliasedField;
    }
    SqlAliasedField(const Ref<SqlRelation>& relation, const CompactText& name,
                    std::u16string_view alias)
        : SqlFieldImpl(relation, name, Kind::AliasedField), alias_(alias) {}

    const CompactText& AliasName() const noexcept { return alias_; }

  private:
    void Describe(SqlWriter& out) const override;

    const CompactText alias_;
};

}  // namespace kestrel
