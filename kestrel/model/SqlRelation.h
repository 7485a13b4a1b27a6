#pragma once

#include <cstdint>
#include <string_view>

#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlJoinTypes.h"
#include "kestrel/model/ValueArray.h"

namespace kestrel {

class SqlCondition;
class SqlField;
class SqlJoinBuilder;

// A table-like source of rows.
class SqlRelation : public SqlElement {
  public:
    virtual Ref<SqlRelation> Where(Ref<SqlCondition> condition) = 0;
    // The variable argument list arrives as one array, lower bound 0: Select({u"Id", field}).
    virtual Ref<SqlRelation> Select(ValueArray fields) = 0;
    virtual Ref<SqlJoinBuilder> Join(Ref<SqlRelation> right, std::int32_t joinType = InnerJoin) = 0;
    virtual Text Alias() = 0;
    virtual Text Name() = 0;
    virtual Ref<SqlField> Field(std::u16string_view name) = 0;
    virtual Ref<SqlRelation> As(std::u16string_view alias) = 0;
    virtual Ref<SqlRelation> Union(Ref<SqlRelation> other) = 0;
    virtual Ref<SqlRelation> UnionAll(Ref<SqlRelation> other) = 0;

    // What the fields of this relation are qualified by: its Alias, or its Name when the alias is
    // empty. The library's own relations answer with their own text, without a copy; any other
    // relation makes the text in `scratch`.
    virtual std::u16string_view Qualifier(Text& scratch);

  protected:
    SqlRelation() noexcept = default;
    explicit SqlRelation(Kind kind) noexcept : SqlElement(kind) {}
};

template <>
struct InterfaceOf<SqlRelation> {
    static constexpr Interface value = Interface::Relation;
};

}  // namespace kestrel
