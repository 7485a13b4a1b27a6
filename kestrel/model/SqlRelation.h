#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "kestrel/model/Object.h"
#include "kestrel/model/SqlJoinTypes.h"
#include "kestrel/model/ValueArray.h"

namespace kestrel {

class SqlCondition;
class SqlField;
class SqlJoinBuilder;

// A table-like source of rows.
class SqlRelation : public virtual Object {
  public:
    virtual std::shared_ptr<SqlRelation> Where(std::shared_ptr<SqlCondition> condition) = 0;
    // The variable argument list arrives as one array, lower bound 0: Select({u"Id", field}).
    virtual std::shared_ptr<SqlRelation> Select(ValueArray fields) = 0;
    virtual std::shared_ptr<SqlJoinBuilder> Join(std::shared_ptr<SqlRelation> right,
                                                 std::int32_t joinType = InnerJoin) = 0;
    virtual Text Alias() = 0;
    virtual Text Name() = 0;
    virtual std::shared_ptr<SqlField> Field(Text name) = 0;
    virtual std::shared_ptr<SqlRelation> As(Text alias) = 0;
    virtual std::shared_ptr<SqlRelation> Union(std::shared_ptr<SqlRelation> other) = 0;
    virtual std::shared_ptr<SqlRelation> UnionAll(std::shared_ptr<SqlRelation> other) = 0;

    // What the fields of this relation are qualified by: its Alias, or its Name when the alias is
    // empty. The library's own relations answer with their own text, without a copy; any other
    // relation makes the text in `scratch`.
    virtual std::u16string_view Qualifier(Text& scratch);
};

}  // namespace kestrel
