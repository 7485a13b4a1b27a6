#pragma once

#include <string_view>

#include "kestrel/expressions/ComparableField.h"
#include "kestrel/model/CompactText.h"
#include "kestrel/model/SqlRelation.h"

namespace kestrel {

// A query of one column as a value: «(SELECT AVG(x.Total) FROM Orders x)», compared, given to a
// function, or in a select list under an alias, «(SELECT ...) AS Avg». The query is written for
// the place of a value wherever this stands, so it is always in its own parentheses and never
// carries its own alias. Clients see a SqlNamedFunction, a field in every respect.
class SqlSubquery final : public ComparableField {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::Subquery;
    }
    // `query` has passed the rules of a query as a value (ScalarQuery).
    SqlSubquery(Ref<SqlRelation> query, CompactText alias = {}) noexcept
        : ComparableField(Kind::Subquery), query_(std::move(query)), alias_(std::move(alias)) {}

    Ref<SqlField> As(std::u16string_view alias) override;

    const CompactText& AliasName() const noexcept { return alias_; }
    // Its query, for the walks that look into a tree (the common table expressions it uses).
    const Ref<SqlRelation>& Query() const noexcept { return query_; }

  private:
    void Describe(SqlWriter& out) const override;

    Ref<SqlRelation> query_;
    const CompactText alias_;
};

}  // namespace kestrel
