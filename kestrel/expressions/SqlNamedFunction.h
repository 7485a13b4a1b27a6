#pragma once

#include <memory>

#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/ValueList.h"

namespace kestrel {

class FieldComparisons;

// A function call, NAME(arguments), or in operator form the arguments joined by the name:
// (a+b). It is a field in every respect.
class SqlNamedFunction final : public SqlElement, public SqlField {
  public:
    SqlNamedFunction(Text name, std::shared_ptr<ValueList> arguments, Text alias, bool distinct,
                     bool isOperator);
    ~SqlNamedFunction() override;

    Text TypeName() const override { return u"SqlNamedFunction"; }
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

    Text name_;
    // Shared with the client when the client passed its own collection: later additions show.
    std::shared_ptr<ValueList> arguments_;
    Text alias_;
    bool distinct_;
    bool isOperator_;
};

}  // namespace kestrel
