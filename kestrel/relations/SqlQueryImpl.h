#pragma once

#include <memory>

#include "kestrel/model/Collection.h"
#include "kestrel/model/PartRelease.h"
#include "kestrel/model/ValueList.h"
#include "kestrel/relations/RelationForwarding.h"

namespace kestrel {

// A SELECT statement: a source relation, what to select, the WHERE conditions and an alias.
// Where and As change the query in place and return it.
class SqlQueryImpl final : public RelationForwarding {
  public:
    // A missing condition starts the query without any condition.
    SqlQueryImpl(std::shared_ptr<SqlRelation>&& relation, std::shared_ptr<ValueList>&& fields,
                 std::shared_ptr<SqlCondition>&& condition);

    Text TypeName() const override { return u"SqlQueryImpl"; }
    void WriteSql(SqlWriter& writer) override;
    void ContinueSql(SqlWriter& writer, std::uint32_t step) override;

    // Appends to this query's own conditions and returns this query.
    std::shared_ptr<SqlRelation> Where(std::shared_ptr<SqlCondition> condition) override;
    Text Alias() override { return alias_; }
    // Always raises: a query has no name to qualify its fields with.
    Text Name() override;
    std::shared_ptr<SqlRelation> As(Text alias) override;
    std::u16string_view Qualifier(Text& scratch) override;

    void DetachParts(ObjectParts& parts) override {
        parts.Add(std::move(relation_));
        parts.Add(std::move(fields_));
        conditions_.DetachParts(parts);
    }

  private:
    std::shared_ptr<SqlRelation> relation_;
    std::shared_ptr<ValueList> fields_;
    Collection conditions_;  // never handed out
    Text alias_;
};

}  // namespace kestrel
