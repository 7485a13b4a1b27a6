#pragma once

#include <deque>
#include <string_view>
#include <vector>

#include "kestrel/statements/WriteStatement.h"

namespace kestrel {

// «MERGE target WITH (HOLDLOCK) AS t USING source ON condition WHEN MATCHED THEN UPDATE SET ...
// WHEN NOT MATCHED THEN INSERT (...) VALUES (...) [OUTPUT ...];». HOLDLOCK always: a MERGE used as
// an upsert without it lets two sessions both find no row and both insert. The source is a table,
// an aliased query, or rows of values under an alias with their column names; Source gives the
// relation whose fields name the source's columns. Each call changes the statement in place and
// returns it.
class SqlMerge final : public WriteStatement {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept { return object.GetKind() == Kind::Merge; }
    // `table` is one of the library's tables (SQL.Merge checks it).
    explicit SqlMerge(Ref<SqlRelation> table) noexcept;
    ~SqlMerge() override;

    // A table or an aliased query; once.
    Ref<SqlMerge> Using(Ref<SqlRelation> source);
    // «(VALUES (row), ...) AS alias (columns)»: `columns` the names (an array of texts), each row
    // an array of as many values; at most 1,000 rows. Once, instead of Using.
    Ref<SqlMerge> UsingValues(std::u16string_view alias, const Value& columns, ValueVector rows);
    // The source's relation, for its fields: Source()->Field(u"Sku") writes «s.Sku».
    Ref<SqlRelation> Source() const;
    Ref<SqlMerge> On(Ref<SqlCondition> condition);
    // «WHEN MATCHED THEN UPDATE SET column = value»; each call adds a column.
    Ref<SqlMerge> WhenMatchedUpdate(Ref<SqlField> column, Value value);
    // «WHEN MATCHED THEN DELETE», instead of an update.
    Ref<SqlMerge> WhenMatchedDelete();
    // «WHEN NOT MATCHED THEN INSERT (columns) VALUES (values)»: two arrays of one length.
    Ref<SqlMerge> WhenNotMatchedInsert(const Value& columns, const Value& values);
    Ref<SqlMerge> Output(ValueArray items);
    Ref<SqlMerge> OutputInto(Ref<SqlRelation> table, ValueArray items);

  private:
    void Describe(SqlWriter& out) const override;
    void DescribeSource(SqlWriter& out) const;
    void DescribeSets(SqlWriter& out) const;

    Ref<SqlRelation> source_;
    // Rows of values: the source's alias (a table of that name, for its fields) and columns.
    std::vector<ValueVector> rows_;
    std::vector<CompactText> sourceColumns_;
    ValueVector conditions_;
    ValueVector matchedColumns_;
    std::deque<Value> matchedValues_;  // stays where it is when one is added (see SqlUpdate)
    bool matchedDelete_ = false;
    ValueVector insertColumns_;
    ValueVector insertValues_;
};

}  // namespace kestrel
