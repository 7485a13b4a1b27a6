#pragma once

#include "kestrel/model/SqlElement.h"
#include "kestrel/model/Value.h"

namespace kestrel {

// One plain value written as an SQL literal.
class SqlLiteral final : public SqlElement {
  public:
    // Refuses an object reference, the null reference included.
    explicit SqlLiteral(Value v);

    Text TypeName() const override { return u"SqlLiteral"; }
    Text ToSql() override;
    void WriteSql(SqlWriter& writer) override;

    // The check of the initialiser: returns `v`, or raises InvalidCallError with the source
    // "SqlLiteral" when it is an object.
    static const Value& Checked(const Value& v);
    // The literal text of a value that passed the check; an array raises TypeMismatchError.
    static Text LiteralSql(const Value& v);

  private:
    Value value_;
};

}  // namespace kestrel
