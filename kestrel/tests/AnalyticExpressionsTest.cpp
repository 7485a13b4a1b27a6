// The analytic words among the expressions and the writes: a window function stands inside an
// expression where the expression may hold one, and nowhere else; a common table expression used
// by a query as a value is hoisted as any other; a write refuses one.
#include <string>

#include "SqlTestSupport.h"
#include "kestrel/statements/SqlInsert.h"

namespace kestrel::testing {
namespace {

// The empty array stands for a call without arguments, written «ROW_NUMBER()». The order is by a
// field of the same relation, so the text carries the alias of the `o` passed in.
Ref<SqlField> RowNumber(const Ref<SqlRelation>& o) {
    return SQL()
        ->Func(u"ROW_NUMBER", Value(ValueArray{}))
        ->Over(SQL()->Window()->OrderBy({o->Field(u"Placed")}));
}

TEST(AnalyticExpressionsTest, AWindowFunctionInsideAnExpressionStandsWhereItMay) {
    ExpectCases({
        {"in a CASE of a select list",
         [] {
             auto o = O();
             return o->Select({SQL()
                                   ->Case()
                                   ->When(RowNumber(o)->Eq(1), u"first")
                                   ->Else(u"later")
                                   ->As(u"Which")});
         },
         Renders("SELECT CASE WHEN ROW_NUMBER() OVER (ORDER BY o.Placed) = 1 THEN 'first' ELSE "
                 "'later' END AS Which FROM Orders o")},
        {"in arithmetic in an ORDER BY",
         [] {
             auto o = O();
             // The window function is an operand of the modulo here, not the ORDER BY item itself;
             // the expected text keeps the arithmetic in parentheses.
             return o->Select({o->Field(u"Id")})->OrderBy({RowNumber(o)->Modulo(2)});
         },
         Renders("SELECT o.Id FROM Orders o ORDER BY (ROW_NUMBER() OVER (ORDER BY o.Placed) % 2)")},
    });
    // Ends just before the name of the clause, as the descriptions are compared only by this
    // prefix. The clause name in each case labels a failure through SCOPED_TRACE and is not itself
    // compared.
    const std::string refused =
        "A window function (Over) stands only in a select list or an ORDER BY: SQL Server refuses "
        "it in ";
    // Each case hides the window function inside another node (arithmetic, a cast, a collation),
    // so the refusal has to look below the top of the expression. Nothing is rendered in these
    // calls: the error must come from Where or GroupBy itself.
    for (const auto& [where, call] :
         std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"WHERE",
              [] {
                  auto o = O();
                  o->Where(RowNumber(o)->Plus(1)->Gt(2));
              }},
             {"GROUP BY",
              [] {
                  auto o = O();
                  o->GroupBy({SQL()->Cast(RowNumber(o), u"int")});
              }},
             {"WHERE", [] {
                  auto o = O();
                  o->Where(RowNumber(o)->Collate(u"Latin1_General_CI_AI")->Eq(u"1"));
              }}}) {
        SCOPED_TRACE(where);
        const Raised raised = RaisedBy(call);
        EXPECT_EQ(raised.number, 5);
        EXPECT_TRUE(raised.description.starts_with(refused)) << raised.description;
    }
}

TEST(AnalyticExpressionsTest, ACommonTableExpressionInAQueryAsAValueIsHoisted) {
    auto o = O();
    auto recent = SQL()->With(u"recent", Value(o->Where(o->Field(u"Total")->Gte(100))));
    // Only this inner query reads from `recent`; the outer one selects from Customers and reaches
    // it through the subquery alone.
    auto average = recent->Select({SQL()->Func(u"AVG", Value(recent->Field(u"Total")))});
    auto c = SQL()->Table(u"Customers")->As(u"c");
    auto query = c->Select({c->Field(u"Id"), SQL()->Subquery(average)->As(u"Avg")});
    // The WITH must lead the whole statement, not open the subquery's parentheses, where T-SQL
    // does not allow it.
    EXPECT_EQ(Sql(query),
              "WITH recent AS (SELECT * FROM Orders o WHERE o.Total >= 100) SELECT c.Id, (SELECT "
              "AVG(recent.Total) FROM recent) AS Avg FROM Customers c");
}

TEST(AnalyticExpressionsTest, AWriteRefusesACommonTableExpression) {
    auto o = O();
    auto recent = SQL()->With(u"recent", Value(o->Where(o->Field(u"Total")->Gte(100))));
    auto t = SQL()->Table(u"Archive");
    // Built outside RaisedBy, so assembling the INSERT has to succeed; an error thrown here would
    // fail the test.
    auto insert = SQL()
                      ->InsertInto(t)
                      ->Columns({t->Field(u"Id")})
                      ->From(recent->Select({recent->Field(u"Id")}));
    // The refusal is expected only now, when the text is produced and the common table expression
    // is met inside the write.
    const Raised raised = RaisedBy([&] { Sql(insert); });
    EXPECT_EQ(raised.number, 5);
    EXPECT_EQ(raised.description,
              "A common table expression cannot stand in an INSERT, UPDATE, DELETE or MERGE: "
              "select its rows into a query of their own, or write the query in its place");
}

}  // namespace
}  // namespace kestrel::testing
