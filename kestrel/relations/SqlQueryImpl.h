#pragma once

#include "kestrel/model/Collection.h"
#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/ValueList.h"
#include "kestrel/relations/RelationNode.h"

namespace kestrel {

// A SELECT statement: a source relation, what to select, the WHERE conditions and an alias.
// Where and As change the query in place and return it.
class SqlQueryImpl final : public RelationNode {
  public:
    // A missing condition starts the query without any condition.
    SqlQueryImpl(Ref<SqlRelation> relation, Ref<ValueList> fields, Ref<SqlCondition> condition);

    // Appends to this query's own conditions and returns this query.
    Ref<SqlRelation> Where(Ref<SqlCondition> condition) override;
    // Always raises: a query has no name to qualify its fields with.
    Text Name() override;
    std::u16string_view Qualifier(Text& scratch) override;

  private:
    void Describe(SqlWriter& out) const override;

    Ref<SqlRelation> relation_;
    Ref<ValueList> fields_;
    Collection conditions_;  // never handed out
};

}  // namespace kestrel
