#pragma once

#include "kestrel/statements/WriteStatement.h"

namespace kestrel {

// «DELETE o [OUTPUT ...] FROM Orders o [WHERE ...]», for a table without an alias «DELETE FROM
// Orders [OUTPUT ...] [WHERE ...]»; over a join, «DELETE o FROM (join) ...». Each call changes the
// statement in place and returns it.
class SqlDelete final : public WriteStatement {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept { return object.GetKind() == Kind::Delete; }
    // `table` is one of the library's tables (SQL.DeleteFrom checks it).
    explicit SqlDelete(Ref<SqlRelation> table) noexcept;

    // Joined by AND, as a query's.
    Ref<SqlDelete> Where(Ref<SqlCondition> condition);
    // A join that holds the table: the rows it deletes are those of the join.
    Ref<SqlDelete> From(Ref<SqlRelation> join);
    Ref<SqlDelete> Output(ValueArray items);
    Ref<SqlDelete> OutputInto(Ref<SqlRelation> table, ValueArray items);

  private:
    void Describe(SqlWriter& out) const override;
};

}  // namespace kestrel
