#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kestrel/model/Object.h"
#include "kestrel/model/Placeholders.h"
#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/model/Value.h"
#include "kestrel/model/ValueArray.h"
#include "kestrel/model/ValueVector.h"

namespace kestrel {

class SqlWriter;

// What an INSERT, UPDATE, DELETE or MERGE shares: the table it writes and its OUTPUT clause. A
// write is an element (ToSql, SQL.Compile, SQL.Stringify), but a statement of its own: as a part of
// another element (a value, a condition, an IN list) it raises InvalidCallError when it is written.
// Its clauses change it in place and return it, as a query's Where does.
class WriteStatement : public SqlElement {
  public:
    // One of the writes, by its kind.
    static bool classof(const Object& object) noexcept {
        const Kind kind = object.GetKind();
        return kind == Kind::Insert || kind == Kind::Update || kind == Kind::Delete ||
               kind == Kind::Merge;
    }
    Text ToSql() final;
    Text TypeName() const override;

    // The table a write may be given: one of the library's tables (a relation base's served one);
    // `operation` names the caller in the refusal.
    static Ref<SqlRelation> TableOf(Ref<SqlRelation> relation, std::u16string_view operation);

    // The table the statement writes (the served relation when it was given a relation base).
    const Ref<SqlRelation>& Target() const noexcept { return target_; }

    // The OUTPUT clause's items: SQL.Inserted(column), SQL.Deleted(column), SQL.MergeAction; a
    // second call adds to the list. An item the statement cannot see (DELETED in an INSERT,
    // INSERTED in a DELETE, anything else) raises InvalidCallError.
    void AddOutput(ValueVector&& items);
    // «OUTPUT items INTO table»: a table variable (SQL.Table("@ids")) or a table; once.
    void AddOutputInto(Ref<SqlRelation> table, ValueVector&& items);

  protected:
    // Which of OUTPUT's pseudo-tables the statement sees.
    enum class Sees : std::uint8_t { Inserted = 1, Deleted = 2, Both = 3, All = 7 };
    WriteStatement(Kind kind, Ref<SqlRelation> target, Sees sees) noexcept;
    ~WriteStatement() override;

    // Refuses to be written as a part of another element.
    void RefuseUnlessStatement(const SqlWriter& out) const;
    // « OUTPUT ... INTO table» and « OUTPUT ...», when there are any.
    void DescribeOutput(SqlWriter& out) const;

    // `column` as a column of the target, or InvalidCallError naming `operation`.
    void CheckColumn(const Ref<SqlField>& column, std::u16string_view operation) const;
    // A value a column is set to: a value written as its literal, or an element that is a value
    // (a field, a function call, a subquery); a condition or a write raises InvalidCallError.
    static void CheckValue(const Value& value, std::u16string_view operation);
    // Whether two column names are one to SQL Server, which (in the usual collations) compares
    // them without regard to case.
    static bool SameColumnName(std::u16string_view a, std::u16string_view b) noexcept;
    // A FROM of an UPDATE or DELETE: a join in which the target stands as one of its tables.
    void CheckJoinHoldsTarget(const Ref<SqlRelation>& source, std::u16string_view operation) const;
    // Another statement's OUTPUT clause, for a batch of it.
    void CopyOutputFrom(const WriteStatement& other);

    // UPDATE's and DELETE's: the join they write over (`operation` names the caller), and their
    // WHERE conditions, joined by AND.
    void SetFrom(Ref<SqlRelation> source, std::u16string_view operation);
    void AddWhere(Ref<SqlCondition> condition);
    const Ref<SqlRelation>& Source() const noexcept { return from_; }
    // « FROM source» when there is one, or `orElse` then; « WHERE ...» when there are conditions.
    void DescribeFromAndWhere(SqlWriter& out, bool orElse) const;
    // The target as its statement names it: its alias, or its name when it has none.
    void DescribeTargetName(SqlWriter& out) const;
    bool TargetAliased() const noexcept;

    Ref<SqlRelation> target_;

  private:
    Ref<SqlRelation> from_;
    ValueVector conditions_;
    ValueVector output_;
    ValueVector outputInto_;
    Ref<SqlRelation> intoTable_;
    Sees sees_;
};

}  // namespace kestrel
