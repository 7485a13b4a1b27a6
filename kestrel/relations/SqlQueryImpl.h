#pragma once

#include <memory>

#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/ValueVector.h"
#include "kestrel/relations/RelationNode.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

// A SELECT statement: a source relation, what to select, the WHERE conditions and an alias.
// Where and As change the query in place and return it; so do the clauses of the extension
// (DISTINCT, TOP, GROUP BY, HAVING, ORDER BY, OFFSET/FETCH).
class SqlQueryImpl final : public RelationNode {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept { return object.GetKind() == Kind::Query; }
    // A missing condition starts the query without any condition; a missing relation makes a
    // SELECT without FROM (SQL.Select).
    SqlQueryImpl(Ref<SqlRelation> relation, ValueVector&& fields, Ref<SqlCondition> condition);
    ~SqlQueryImpl() override;

    // Appends to this query's own conditions and returns this query.
    Ref<SqlRelation> Where(Ref<SqlCondition> condition) override;
    // Always raises: a query has no name to qualify its fields with.
    Text Name() override;
    std::u16string_view Qualifier(Text& scratch) override;

    // What Select was given.
    const ValueVector& Fields() const noexcept { return fields_; }
    // Its other parts, for the walks that look into a tree (the analytic vocabulary's): the
    // source, the conditions, and the extension's clauses' items and HAVING (none without them).
    const Ref<SqlRelation>& Source() const noexcept { return relation_; }
    const ValueVector& Conditions() const noexcept { return conditions_; }
    void ClauseParts(ValueVector& parts) const;
    // Whether it has DISTINCT, TOP, GROUP BY, HAVING or OFFSET: what a recursive member of a
    // common table expression may not have.
    bool ShapesItsRows() const noexcept;

    // Whether it has an alias: then its text is a derived table's, «(SELECT ...) alias».
    bool Aliased() const noexcept { return !alias_.empty(); }
    // Whether it has an ORDER BY without TOP or OFFSET, which SQL Server refuses anywhere but at
    // the top of a statement.
    bool OrdersWithoutPicking() const noexcept;

    // The extension's clauses, each changing this query in place (the query vocabulary). The rules
    // of T-SQL's grammar are checked here, or when the text is written where the rule depends on
    // where the query stands; each refusal is an InvalidCallError naming the rule.
    void AddOrderBy(ValueVector&& items);
    void AddGroupBy(ValueVector&& items);
    void AddHaving(Ref<SqlCondition> condition);
    void SetDistinct();
    void SetTop(const Value& count);
    void SetOffset(const Value& skip, const Value& fetch);
    // TOP's modifiers (the analytic vocabulary): each needs a TOP first.
    void SetPercent();
    void SetWithTies();
    // OPTION (MAXRECURSION levels) at the end of the statement.
    void SetMaxRecursion(const Value& levels);

  private:
    struct Clauses;

    void Describe(SqlWriter& out) const override;
    // Written for its places (kPlaced) or as the original operations always wrote it.
    template <bool kPlaced>
    void DescribeAt(SqlWriter& out, Place here) const;
    void DescribeClauses(SqlWriter& out, Place here) const;
    // PERCENT and WITH TIES after TOP (n).
    void DescribeTopModifiers(SqlWriter& out) const;
    void DescribeMaxRecursion(SqlWriter& out, Place here) const;
    // Refuses a select list that writes nothing, or a distinct concatenation anywhere but first;
    // whether one stands first, which makes the query DISTINCT.
    bool CheckSelectList() const;
    Clauses& TheClauses();

    Ref<SqlRelation> relation_;
    // Its own lists, never handed out: what Select was given and what Where added, in order.
    ValueVector fields_;
    ValueVector conditions_;
    // Made by the first clause of the extension, so a plain query costs one pointer.
    std::unique_ptr<Clauses> clauses_;
};

}  // namespace kestrel
