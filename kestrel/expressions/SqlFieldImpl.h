#pragma once

#include "kestrel/expressions/ComparableField.h"
#include "kestrel/model/SqlRelation.h"

namespace kestrel {

// A named column of a relation. It asks the relation for its alias (or name) each time it
// renders, so an alias given to the relation later shows. Most fields have no alias of their
// own: one that has is a SqlAliasedField, so the others hold no room for it.
class SqlFieldImpl : public ComparableField {
  public:
    SqlFieldImpl(Ref<SqlRelation> relation, std::u16string_view name)
        : ComparableField(Kind::Field), relation_(std::move(relation)), name_(name) {}

    Ref<SqlField> As(std::u16string_view alias) final;

    const Ref<SqlRelation>& Relation() const noexcept { return relation_; }
    const CompactText& Name() const noexcept { return name_; }
    // A column written as its qualified name alone, without an alias of its own.
    bool IsPlainColumn() const noexcept { return variety_ == 0; }

  protected:
    SqlFieldImpl(const Ref<SqlRelation>& relation, const CompactText& name) noexcept
        : ComparableField(Kind::Field), relation_(relation), name_(name) {}
    void Describe(SqlWriter& out) const override;

  private:
    Ref<SqlRelation> relation_;
    CompactText name_;
};

// The same column under an alias of its own: "T.Name AS N".
class SqlAliasedField final : public SqlFieldImpl {
  public:
    SqlAliasedField(const Ref<SqlRelation>& relation, const CompactText& name,
                    std::u16string_view alias)
        : SqlFieldImpl(relation, name), alias_(alias) {
        variety_ = kAliased;
    }

    const CompactText& AliasName() const noexcept { return alias_; }

  private:
    static constexpr std::uint8_t kAliased = 1;

    void Describe(SqlWriter& out) const override;

    const CompactText alias_;
};

}  // namespace kestrel
