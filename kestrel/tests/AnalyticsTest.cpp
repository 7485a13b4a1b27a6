// The analytic vocabulary: TOP's PERCENT and WITH TIES, CROSS and OUTER APPLY, with their exact
// texts, what T-SQL refuses of them, their compiled forms and deep trees of them.
#include <string>

#include "SqlTestSupport.h"
#include "kestrel/entry/SqlStatement.h"

namespace kestrel::testing {
namespace {

constexpr int kDepth = 100000;

// The latest order of each customer: a query of Orders correlated with c, one row of it.
Ref<SqlRelation> LatestOrderOf(const Ref<SqlRelation>& c) {
    auto o = O();
    return o->Select({o->Field(u"Id"), o->Field(u"Total")})
        ->Where(o->Field(u"CustomerId")->Eq(c->Field(u"Id")))
        ->Top(1)
        ->OrderBy({o->Field(u"Placed")->Desc()})
        ->As(u"last");
}

Ref<SqlRelation> TopIds(int count) {
    auto o = O();
    return o->Select({o->Field(u"Id")})->Top(count);
}

TEST(AnalyticsTest, TopModifiersAndApplyRenderExactly) {
    ExpectCases({
        {"Top(10).Percent",
         [] { return TopIds(10)->Percent()->OrderBy({O()->Field(u"Total")->Desc()}); },
         Renders("SELECT TOP (10) PERCENT o.Id FROM Orders o ORDER BY o.Total DESC")},
        {"Top(10).WithTies",
         [] { return TopIds(10)->WithTies()->OrderBy({O()->Field(u"Total")->Desc()}); },
         Renders("SELECT TOP (10) WITH TIES o.Id FROM Orders o ORDER BY o.Total DESC")},
        {"both, after OrderBy, with Distinct",
         [] {
             auto o = O();
             return o->Select({o->Field(u"Id")})
                 ->Distinct()
                 ->OrderBy({o->Field(u"Id")})
                 ->Top(100)
                 ->WithTies()
                 ->Percent();
         },
         Renders("SELECT DISTINCT TOP (100) PERCENT WITH TIES o.Id FROM Orders o ORDER BY o.Id")},
        {"Percent without an ORDER BY", [] { return TopIds(0)->Percent(); },
         Renders("SELECT TOP (0) PERCENT o.Id FROM Orders o")},
        {"WithTies without an ORDER BY", [] { return TopIds(3)->WithTies(); },
         Fails(5,
               "WithTies needs an ORDER BY: call OrderBy (SQL Server refuses TOP ... WITH TIES "
               "without one)")},
        {"c.CrossApply(latest)", [] { return C()->CrossApply(LatestOrderOf(C())); },
         Renders("(Customers c CROSS APPLY (SELECT TOP (1) o.Id, o.Total FROM Orders o WHERE "
                 "o.CustomerId = c.Id ORDER BY o.Placed DESC) last)")},
        {"c.OuterApply(latest) selected from",
         [] {
             auto c = C();
             auto last = LatestOrderOf(c);
             return c->OuterApply(last)->Select({c->Field(u"Name"), last->Field(u"Total")});
         },
         Renders("SELECT c.Name, last.Total FROM (Customers c OUTER APPLY (SELECT TOP (1) o.Id, "
                 "o.Total FROM Orders o WHERE o.CustomerId = c.Id ORDER BY o.Placed DESC) last)")},
        {"an APPLY joined on",
         [] {
             auto c = C();
             auto x = SQL()->Table(u"X")->As(u"x");
             return c->CrossApply(LatestOrderOf(c))
                 ->Join(x)
                 ->On(x->Field(u"Id")->Eq(c->Field(u"Id")));
         },
         Renders("((Customers c CROSS APPLY (SELECT TOP (1) o.Id, o.Total FROM Orders o WHERE "
                 "o.CustomerId = c.Id ORDER BY o.Placed DESC) last) INNER JOIN X x ON x.Id = "
                 "c.Id)")},
        {"a union applied",
         [] {
             auto a = SQL()->Table(u"A")->Select({u"Id"});
             return C()->CrossApply(a->UnionAll(SQL()->Table(u"B")->Select({u"Id"}))->As(u"u"));
         },
         Renders("(Customers c CROSS APPLY ((SELECT Id FROM A) UNION ALL (SELECT Id FROM B)) u)")},
        {"an applied query that loses its alias",
         [] {
             auto q = LatestOrderOf(C());
             auto applied = C()->CrossApply(q);
             q->As(u"");
             return applied;
         },
         Fails(5,
               "A query used as a source needs an alias (As): SQL Server refuses a derived "
               "table without one")},
    });
}

TEST(AnalyticsTest, RefusedAtTheCall) {
    ExpectRefused({
        {"Percent without Top", [] { O()->Select({u"*"})->Percent(); }, 5,
         "Percent needs a TOP: call Top first"},
        {"Percent on a table", [] { O()->Percent(); }, 5, "Percent needs a TOP: call Top first"},
        {"WithTies without Top", [] { O()->OrderBy({O()->Field(u"Id")})->WithTies(); }, 5,
         "WithTies needs a TOP: call Top first"},
        {"Top(101).Percent", [] { TopIds(101)->Percent(); }, 5,
         "Top with Percent takes a whole number from 0 to 100"},
        {"CrossApply(table)", [] { C()->CrossApply(O()); }, 5,
         "CrossApply takes a query with its alias (q.As(\"name\")): SQL Server applies a derived "
         "table to each row"},
        {"OuterApply(query without alias)", [] { C()->OuterApply(O()->Select({u"*"})); }, 5,
         "OuterApply takes a query with its alias (q.As(\"name\")): SQL Server applies a derived "
         "table to each row"},
        {"CrossApply(Nothing)", [] { C()->CrossApply(nullptr); }, 91, ""},
    });
}

TEST(AnalyticsTest, CompiledTheCountAndTheCorrelatedValuesAreParameters) {
    auto c = C();
    auto o = O();
    auto last =
        o->Select({o->Field(u"Id")})
            ->Where(
                o->Field(u"CustomerId")->Eq(c->Field(u"Id"))->And(o->Field(u"Status")->Eq(u"open")))
            ->Top(5)
            ->Percent()
            ->WithTies()
            ->OrderBy({o->Field(u"Placed")->Desc()})
            ->As(u"last");
    auto statement = c->OuterApply(last)->Where(c->Field(u"Country")->Eq(u"NL"));
    const auto numbered = SQL()->Compile(statement, Placeholders::Numbered);
    EXPECT_EQ(ToUtf8(numbered->Text()),
              "SELECT * FROM (Customers c OUTER APPLY (SELECT TOP (@p1) PERCENT WITH TIES o.Id "
              "FROM Orders o WHERE o.CustomerId = c.Id AND o.Status = @p2 ORDER BY o.Placed DESC) "
              "last) WHERE c.Country = @p3");
    ASSERT_EQ(numbered->Count(), 3);
    EXPECT_EQ(numbered->Values()[0].IntegerValue(), 5);
    EXPECT_EQ(SQL()->Compile(statement, Placeholders::Positional)->Count(), 3);
    const auto inlined = SQL()->Compile(statement, Placeholders::Inline);
    EXPECT_EQ(inlined->Count(), 0);
    EXPECT_EQ(ToUtf8(inlined->Text()),
              "SELECT * FROM (Customers c OUTER APPLY (SELECT TOP (5) PERCENT WITH TIES o.Id FROM "
              "Orders o WHERE o.CustomerId = c.Id AND o.Status = N'open' ORDER BY o.Placed DESC) "
              "last) WHERE c.Country = N'NL'");
}

std::string Repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(AnalyticsTest, DeepApplyChainsRenderCompileAndAreReleased) {
    auto t = SQL()->Table(u"T");
    auto u = SQL()->Table(u"U");
    auto applied = u->Select({u"*"})->Top(1)->WithTies()->OrderBy({u->Field(u"A")})->As(u"q");
    Ref<SqlRelation> chain = t;
    for (int i = 0; i < kDepth; ++i) {
        chain = i % 2 == 0 ? chain->CrossApply(applied) : chain->OuterApply(applied);
    }
    // The text with the shared query's TOP count written as `count`.
    const auto expected = [](const std::string& count) {
        const std::string right =
            " (SELECT TOP (" + count + ") WITH TIES * FROM U ORDER BY U.A) q)";
        std::string text = Repeated("(", kDepth) + "T";
        for (int i = 0; i < kDepth; ++i) {
            text += (i % 2 == 0 ? " CROSS APPLY" : " OUTER APPLY") + right;
        }
        return text;
    };
    EXPECT_EQ(Sql(chain), expected("1"));
    // Compiled, the shared query's TOP is one parameter however often it is written.
    const auto compiled = SQL()->Compile(chain, Placeholders::Numbered);
    EXPECT_EQ(compiled->Count(), 1);
    EXPECT_EQ(ToUtf8(compiled->Text()), "SELECT * FROM " + expected("@p1"));
}

}  // namespace
}  // namespace kestrel::testing
