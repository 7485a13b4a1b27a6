#pragma once

#include <deque>

#include "kestrel/statements/WriteStatement.h"

namespace kestrel {

// «UPDATE o SET o.c = v, ... [OUTPUT ...] FROM Orders o [WHERE ...]», or for a table without an
// alias «UPDATE Orders SET Orders.c = v [WHERE ...]»; over a join, «... FROM (join) ...». It needs
// one Set at least. Each call changes the statement in place and returns it.
class SqlUpdate final : public WriteStatement {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept { return object.GetKind() == Kind::Update; }
    // `table` is one of the library's tables (SQL.Update checks it).
    explicit SqlUpdate(Ref<SqlRelation> table) noexcept;

    // «column = value»: a column of the table, a value or an element that is one.
    Ref<SqlUpdate> Set(Ref<SqlField> column, Value value);
    // Joined by AND, as a query's.
    Ref<SqlUpdate> Where(Ref<SqlCondition> condition);
    // A join that holds the table: the rows it updates are those of the join.
    Ref<SqlUpdate> From(Ref<SqlRelation> join);
    Ref<SqlUpdate> Output(ValueArray items);
    Ref<SqlUpdate> OutputInto(Ref<SqlRelation> table, ValueArray items);

  private:
    void Describe(SqlWriter& out) const override;

    ValueVector columns_;
    // A deque: a value waiting to be written stays where it is when a client's element adds a Set
    // while the statement renders.
    std::deque<Value> values_;
};

}  // namespace kestrel
