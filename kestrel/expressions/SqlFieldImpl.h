#pragma once

#include <memory>

#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/SqlRelation.h"

namespace kestrel {

class FieldComparisons;

// A named column of a relation. It asks the relation for its alias (or name) each time it
// renders, so an alias given to the relation later shows.
class SqlFieldImpl final : public SqlElement, public SqlField {
  public:
    SqlFieldImpl(std::shared_ptr<SqlRelation> relation, Text name, Text alias);
    ~SqlFieldImpl() override;

    Text TypeName() const override { return u"SqlFieldImpl"; }
    Text ToSql() override;
    void WriteSql(SqlWriter& writer) override;

    std::shared_ptr<SqlField> As(Text alias) override;
    std::shared_ptr<SqlCondition> Eq(Value other) override;
    std::shared_ptr<SqlCondition> NotEq(Value other) override;
    std::shared_ptr<SqlCondition> Lt(Value other) override;
    std::shared_ptr<SqlCondition> Gt(Value other) override;
    std::shared_ptr<SqlCondition> Lte(Value other) override;
    std::shared_ptr<SqlCondition> Gte(Value other) override;
    std::shared_ptr<SqlCondition> Like(Value other) override;
    std::shared_ptr<SqlCondition> NotLike(Value other) override;
    std::shared_ptr<SqlCondition> In(ValueArray list) override;
    std::shared_ptr<SqlCondition> NotIn(ValueArray list) override;

    void DetachParts(ObjectParts& parts) override;

  private:
    FieldComparisons Comparisons();

    std::shared_ptr<SqlRelation> relation_;
    Text name_;
    Text alias_;
};

}  // namespace kestrel
