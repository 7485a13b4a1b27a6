#pragma once

#include <cstddef>
#include <deque>

#include "kestrel/statements/WriteStatement.h"

namespace kestrel {

// «INSERT INTO table (columns) [OUTPUT ...] VALUES (row), (row), ...» or «... SELECT ...»: one
// row of Set calls, rows of Values after Columns, or the rows of a query (From). Each call
// changes the statement in place and returns it; what T-SQL refuses raises InvalidCallError at the
// call that shows it, and a statement with no rows when it is written.
class SqlInsert final : public WriteStatement {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept { return object.GetKind() == Kind::Insert; }
    // `table` is one of the library's tables (SQL.InsertInto checks it).
    explicit SqlInsert(Ref<SqlRelation> table) noexcept;

    // One column and its value in the one row of the statement.
    Ref<SqlInsert> Set(Ref<SqlField> column, Value value);
    // The columns of the rows Values adds (or of a query's rows); once.
    Ref<SqlInsert> Columns(ValueArray columns);
    // One more row: as many values as Columns named, each a value or an element that is one.
    // More than kMostRows rows are kept for Batches, and refused when the statement is written.
    Ref<SqlInsert> Values(ValueArray values);
    // The rows of a query whose select list has as many fields as Columns named.
    Ref<SqlInsert> From(Ref<SqlRelation> query);
    Ref<SqlInsert> Output(ValueArray items);
    Ref<SqlInsert> OutputInto(Ref<SqlRelation> table, ValueArray items);

    // The rows a VALUES list takes in SQL Server: more are kept, and refused when the statement
    // is written (Batches cuts them).
    static constexpr std::size_t kMostRows = 1000;

    std::size_t ColumnCount() const noexcept { return columns_.size(); }
    std::size_t RowCount() const noexcept { return rows_.size(); }
    // Whether its rows come from a query.
    bool FromQuery() const noexcept { return static_cast<bool>(query_); }
    // The same statement with the rows from `first`, `count` of them: one batch of it.
    Ref<SqlInsert> Batch(std::size_t first, std::size_t count) const;

  private:
    void Describe(SqlWriter& out) const override;
    void AddColumn(const Ref<SqlField>& column, std::u16string_view operation);
    // The select list's size of a query of the library, or refuses what is none.
    static std::size_t FieldCount(const Ref<SqlRelation>& query);

    ValueVector columns_;
    // A deque: a row added while the statement renders (by a client's element) leaves the rows
    // being read where they are.
    std::deque<ValueVector> rows_;
    Ref<SqlRelation> query_;
    bool setting_ = false;  // its one row is made by Set
};

}  // namespace kestrel
