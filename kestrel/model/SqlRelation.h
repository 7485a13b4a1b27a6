#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlJoinTypes.h"
#include "kestrel/model/TextIn.h"
#include "kestrel/model/ValueArray.h"

namespace kestrel {

class SqlCondition;
class SqlField;
class SqlJoinBuilder;

// A table-like source of rows.
class SqlRelation : public SqlElement {
  public:
    // One of the library's own relations.
    static bool classof(const Object& object) noexcept {
        return Has<&KindTraits::relation>(object.GetKind());
    }
    virtual Ref<SqlRelation> Where(Ref<SqlCondition> condition) = 0;
    // The variable argument list arrives as one array, lower bound 0: Select({u"Id", field}).
    virtual Ref<SqlRelation> Select(ValueArray fields) = 0;
    virtual Ref<SqlJoinBuilder> Join(Ref<SqlRelation> right, std::int32_t joinType = InnerJoin) = 0;
    virtual Text Alias() = 0;
    virtual Text Name() = 0;
    virtual Ref<SqlField> Field(std::u16string_view name) = 0;
    virtual Ref<SqlRelation> As(std::u16string_view alias) = 0;
    virtual Ref<SqlRelation> Union(Ref<SqlRelation> other) = 0;
    virtual Ref<SqlRelation> UnionAll(Ref<SqlRelation> other) = 0;
    // The same calls with a character array, a literal most often (see TextIn).
    template <std::size_t N>
    Ref<SqlField> Field(const char16_t (&name)[N]) {
        return Field(TextIn(name));
    }
    template <std::size_t N>
    Ref<SqlRelation> As(const char16_t (&alias)[N]) {
        return As(TextIn(alias));
    }

    // The query vocabulary (defined in kestrel/vocabulary/, above the nodes it makes): not
    // virtual, so the interface's layout stays as it was and a client's relation has them too. The
    // clauses change a query of the library in place and return it, as its Where does; on any other
    // relation they make a new query «SELECT * FROM relation» and change that. T-SQL's rules are
    // refused with InvalidCallError. ORDER BY items: fields, function calls, f.Asc(), f.Desc(); the
    // list as Select's.
    Ref<SqlRelation> OrderBy(ValueArray items);
    Ref<SqlRelation> GroupBy(ValueArray items);
    // Needs a GROUP BY first.
    Ref<SqlRelation> Having(Ref<SqlCondition> condition);
    Ref<SqlRelation> Distinct();
    // «SELECT TOP (count) ...»: a whole number from 0 to 2,147,483,647; not with Offset.
    Ref<SqlRelation> Top(const Value& count);
    // «OFFSET skip ROWS [FETCH NEXT fetch ROWS ONLY]»: needs an ORDER BY first; an Empty fetch
    // writes no FETCH.
    Ref<SqlRelation> Offset(const Value& skip, const Value& fetch = Value());
    // New joins, written «(left RIGHT JOIN right ON ...)», «FULL JOIN», «(left CROSS JOIN right)».
    Ref<SqlJoinBuilder> RightJoin(Ref<SqlRelation> right);
    Ref<SqlJoinBuilder> FullJoin(Ref<SqlRelation> right);
    Ref<SqlRelation> CrossJoin(Ref<SqlRelation> right);
    // As Union writes, with INTERSECT and EXCEPT.
    Ref<SqlRelation> Intersect(Ref<SqlRelation> other);
    Ref<SqlRelation> Except(Ref<SqlRelation> other);

    // The analytic vocabulary (kestrel/vocabulary/AnalyticsVocabulary.cpp). TOP's modifiers, on a
    // query with a TOP: «TOP (n) PERCENT» (n at most 100), «TOP (n) WITH TIES» (written only with
    // an ORDER BY).
    Ref<SqlRelation> Percent();
    Ref<SqlRelation> WithTies();
    // «(left CROSS APPLY (SELECT ...) alias)», «OUTER APPLY»: the right side a query or set
    // operation with its alias, which may refer to this relation's columns.
    Ref<SqlRelation> CrossApply(Ref<SqlRelation> right);
    Ref<SqlRelation> OuterApply(Ref<SqlRelation> right);
    // The definition of a common table expression made with its columns (SQL.With(name,
    // columns)), once; recursive when it refers to this expression: anchor.UnionAll(member).
    // Returns this expression.
    Ref<SqlRelation> Define(Ref<SqlRelation> definition);
    // «... OPTION (MAXRECURSION levels)» at the end of the statement: how deep its recursive
    // common table expressions may go (SQL Server's default 100; 0 no limit, up to 32767). On any
    // relation, as the clauses; only the statement's top query may carry it.
    Ref<SqlRelation> MaxRecursion(const Value& levels);

    // What the fields of this relation are qualified by: its Alias, or its Name when the alias is
    // empty. The library's own relations answer with their own text, without a copy; any other
    // relation makes the text in `scratch`.
    virtual std::u16string_view Qualifier(Text& scratch);

  protected:
    SqlRelation() noexcept = default;
    explicit SqlRelation(Kind kind) noexcept : SqlElement(kind) {}
};

template <>
struct InterfaceOf<SqlRelation> {
    static constexpr Interface value = Interface::Relation;
};

}  // namespace kestrel
