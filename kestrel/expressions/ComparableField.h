#pragma once

#include "kestrel/model/CompactText.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

// What a column and a function call share as fields: the ten comparisons, each made by the
// comparison builder's rules over this very object as the left-hand element, so a condition
// renders the field through the field's own text, AS clause included.
class ComparableField : public SqlField {
  public:
    Text ToSql() final;
    Ref<SqlCondition> Eq(Value other) final;
    Ref<SqlCondition> NotEq(Value other) final;
    Ref<SqlCondition> Lt(Value other) final;
    Ref<SqlCondition> Gt(Value other) final;
    Ref<SqlCondition> Lte(Value other) final;
    Ref<SqlCondition> Gte(Value other) final;
    Ref<SqlCondition> Like(Value other) final;
    Ref<SqlCondition> NotLike(Value other) final;
    // The caller's variable argument list is passed on as the one element of a further one.
    Ref<SqlCondition> In(ValueArray list) final;
    Ref<SqlCondition> NotIn(ValueArray list) final;

  protected:
    explicit ComparableField(Kind kind) noexcept : SqlField(kind) {}
    // " AS alias" when there is one and the field stands where SQL has an alias (`here`).
    static void DescribeAlias(SqlWriter& out, const CompactText& alias, Place here);
};

}  // namespace kestrel
