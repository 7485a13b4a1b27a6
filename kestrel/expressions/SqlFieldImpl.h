#pragma once

#include "kestrel/expressions/ComparableField.h"
#include "kestrel/model/SqlRelation.h"

namespace kestrel {

// A named column of a relation. It asks the relation for its alias (or name) each time it
// renders, so an alias given to the relation later shows.
class SqlFieldImpl final : public ComparableField {
  public:
    SqlFieldImpl(Ref<SqlRelation> relation, CompactText name, CompactText alias = {}) noexcept
        : ComparableField(Kind::Field, std::move(alias)),
          relation_(std::move(relation)),
          name_(std::move(name)) {}
    // Without an alias, the name made in place: what a relation's Field makes.
    SqlFieldImpl(Ref<SqlRelation> relation, std::u16string_view name)
        : ComparableField(Kind::Field), relation_(std::move(relation)), name_(name) {}

    Ref<SqlField> As(std::u16string_view alias) override;

  private:
    void Describe(SqlWriter& out) const override;

    Ref<SqlRelation> relation_;
    CompactText name_;
};

}  // namespace kestrel
