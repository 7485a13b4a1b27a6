// Window functions: OVER with PARTITION BY, ORDER BY and ROWS or RANGE frames, exactly; what SQL
// Server refuses of the call, its window and where it stands; compiled forms and deep trees.
#include <string>

#include "SqlTestSupport.h"
#include "kestrel/entry/SqlStatement.h"

namespace kestrel::testing {
namespace {

constexpr int kDepth = 100000;

Ref<SqlField> Call(const char16_t* name, ValueArray arguments = {}) {
    return SQL()->Func(name, Value(arguments));
}

// ROW_NUMBER() OVER (PARTITION BY o.CustomerId ORDER BY o.Placed DESC), over `o`.
Ref<SqlField> Latest(const Ref<SqlRelation>& o) {
    return Call(u"ROW_NUMBER")
        ->Over(SQL()
                   ->Window()
                   ->PartitionBy({o->Field(u"CustomerId")})
                   ->OrderBy({o->Field(u"Placed")->Desc()}));
}

TEST(WindowFunctionTest, OverRendersExactly) {
    const auto sum = [](const Ref<SqlRelation>& o) {
        return SQL()->Func(u"SUM", Value(o->Field(u"Total")));
    };
    const auto byPlaced = [](const Ref<SqlRelation>& o) {
        return SQL()->Window()->OrderBy({o->Field(u"Placed")});
    };
    ExpectCases({
        {"ROW_NUMBER ... As(n)", [] { return Latest(O())->As(u"n"); },
         Renders("ROW_NUMBER() OVER (PARTITION BY o.CustomerId ORDER BY o.Placed DESC) AS n")},
        {"a running total",
         [&] {
             auto o = O();
             return sum(o)->Over(
                 byPlaced(o)->Rows(SQL()->UnboundedPreceding(), SQL()->CurrentRow()));
         },
         Renders("SUM(o.Total) OVER (ORDER BY o.Placed ROWS BETWEEN UNBOUNDED PRECEDING AND "
                 "CURRENT ROW)")},
        {"Range",
         [&] {
             auto o = O();
             return sum(o)->Over(
                 byPlaced(o)->Range(SQL()->CurrentRow(), SQL()->UnboundedFollowing()));
         },
         Renders("SUM(o.Total) OVER (ORDER BY o.Placed RANGE BETWEEN CURRENT ROW AND UNBOUNDED "
                 "FOLLOWING)")},
        {"a moving window of numbers",
         [&] {
             auto o = O();
             return SQL()
                 ->Func(u"AVG", Value(o->Field(u"Total")))
                 ->Over(byPlaced(o)->Rows(SQL()->Preceding(2),
                                          SQL()->Following(Value::Currency(10000))));
         },
         Renders("AVG(o.Total) OVER (ORDER BY o.Placed ROWS BETWEEN 2 PRECEDING AND 1 FOLLOWING)")},
        {"one bound",
         [&] {
             auto o = O();
             return sum(o)->Over(byPlaced(o)->Rows(SQL()->Preceding(3)));
         },
         Renders("SUM(o.Total) OVER (ORDER BY o.Placed ROWS 3 PRECEDING)")},
        {"an empty window, an aliased call",
         [&] { return sum(O())->As(u"x")->Over(SQL()->Window()); },
         Renders("SUM(o.Total) OVER ()")},
        {"partitioned only",
         [&] {
             auto o = O();
             return sum(o)->Over(
                 SQL()->Window()->PartitionBy({o->Field(u"CustomerId"), o->Field(u"Year")}));
         },
         Renders("SUM(o.Total) OVER (PARTITION BY o.CustomerId, o.Year)")},
        {"in a select list and an ORDER BY",
         [] {
             auto o = O();
             auto n = Latest(o);
             return o->Select({o->Field(u"Id"), n->As(u"n")})->OrderBy({n->Desc()});
         },
         Renders("SELECT o.Id, ROW_NUMBER() OVER (PARTITION BY o.CustomerId ORDER BY o.Placed "
                 "DESC) AS n FROM Orders o ORDER BY ROW_NUMBER() OVER (PARTITION BY o.CustomerId "
                 "ORDER BY o.Placed DESC) DESC")},
        {"compared within a subquery's select list, and in WHERE of the outer query",
         [] {
             auto o = O();
             auto ranked = o->Select({o->Field(u"Id"), Latest(o)->As(u"n")})->As(u"r");
             return ranked->Select({ranked->Field(u"Id")})->Where(ranked->Field(u"n")->Eq(1));
         },
         Renders("SELECT r.Id FROM (SELECT o.Id, ROW_NUMBER() OVER (PARTITION BY o.CustomerId "
                 "ORDER BY o.Placed DESC) AS n FROM Orders o) r WHERE r.n = 1")},
    });
}

TEST(WindowFunctionTest, RefusedAtTheCall) {
    const std::string orderNeeded =
        "A window frame (Rows, Range) needs an ORDER BY in its window: call OrderBy on the window "
        "(SQL Server refuses ROWS or RANGE without one)";
    const std::string notWindowed =
        "Over takes a call of an aggregate, ranking or analytic function (SUM, COUNT, ROW_NUMBER, "
        "RANK, LAG, FIRST_VALUE, ...): SQL Server writes OVER after no other";
    const auto window = [] { return SQL()->Window()->OrderBy({O()->Field(u"Id")}); };
    const auto rows = [&](Ref<SqlFrameBound> start, Ref<SqlFrameBound> end) {
        return [=] { window()->Rows(start, end); };
    };
    const std::string onlySelectList =
        "A window function (Over) stands only in a select list or an ORDER BY: SQL Server "
        "refuses it in ";
    ExpectRefused({
        {"Over on a column", [&] { O()->Field(u"Id")->Over(SQL()->Window()); }, 5, notWindowed},
        {"Over on a scalar function", [&] { Call(u"ABS", {1})->Over(SQL()->Window()); }, 5,
         notWindowed},
        {"Over on a concatenation",
         [&] { SQL()->Concat(Value(ValueArray{u"a"}))->Over(SQL()->Window()); }, 5, notWindowed},
        {"Over on a DISTINCT aggregate",
         [&] { SQL()->Func(u"COUNT", Value(O()->Field(u"Id")), true)->Over(SQL()->Window()); }, 5,
         "Over takes no DISTINCT aggregate: SQL Server refuses DISTINCT with OVER"},
        {"Over twice", [&] { Latest(O())->Over(window()); }, 5,
         "Over is already given to this call: a window function takes one window"},
        {"Over(Nothing)", [&] { Call(u"RANK")->Over(nullptr); }, 91, ""},
        {"ROW_NUMBER without ORDER BY", [&] { Call(u"row_number")->Over(SQL()->Window()); }, 5,
         "row_number needs an ORDER BY in its window: call OrderBy on the window (SQL Server "
         "refuses it without one)"},
        {"RANK with a frame",
         [&] { Call(u"RANK")->Over(window()->Rows(SQL()->UnboundedPreceding(), nullptr)); }, 5,
         "RANK takes no window frame: SQL Server refuses Rows or Range with it"},
        {"a frame without ORDER BY",
         [&] {
             SQL()
                 ->Func(u"SUM", Value(1))
                 ->Over(SQL()->Window()->Rows(SQL()->UnboundedPreceding(), nullptr));
         },
         5, orderNeeded},
        {"Range with a number", [&] { window()->Range(SQL()->Preceding(3), SQL()->CurrentRow()); },
         5,
         "Range takes only UnboundedPreceding, CurrentRow and UnboundedFollowing: SQL Server "
         "refuses n PRECEDING and n FOLLOWING with RANGE (use Rows)"},
        {"starting at UNBOUNDED FOLLOWING",
         rows(SQL()->UnboundedFollowing(), SQL()->UnboundedFollowing()), 5,
         "Rows cannot start at UNBOUNDED FOLLOWING: a window frame starts no later than its "
         "partition's last row"},
        {"ending at UNBOUNDED PRECEDING",
         rows(SQL()->UnboundedPreceding(), SQL()->UnboundedPreceding()), 5,
         "Rows cannot end at UNBOUNDED PRECEDING: a window frame ends no earlier than its "
         "partition's first row"},
        {"inverted", rows(SQL()->Following(1), SQL()->CurrentRow()), 5,
         "Rows ends before it starts: SQL Server refuses a window frame whose end comes before "
         "its start"},
        {"inverted preceding", rows(SQL()->Preceding(1), SQL()->Preceding(3)), 5,
         "Rows ends before it starts: SQL Server refuses a window frame whose end comes before "
         "its start"},
        {"one bound after the current row", rows(SQL()->Following(2), nullptr), 5,
         "Rows with one bound ends at the current row: give a start no later than CurrentRow, or "
         "both bounds"},
        {"Rows(Nothing)", rows(nullptr, nullptr), 91, ""},
        {"Preceding(-1)", [&] { SQL()->Preceding(-1); }, 5,
         "Preceding takes a whole number of rows from 0 to 2147483647"},
        {"Following(1.5)", [&] { SQL()->Following(1.5); }, 5,
         "Following takes a whole number of rows from 0 to 2147483647"},
        {"Following(\"1\")", [&] { SQL()->Following(u"1"); }, 5,
         "Following takes a whole number of rows from 0 to 2147483647"},
        {"PartitionBy()", [&] { SQL()->Window()->PartitionBy({}); }, 5,
         "PartitionBy needs at least one field"},
        {"PartitionBy(5)", [&] { SQL()->Window()->PartitionBy({5}); }, 5,
         "PartitionBy takes fields and function calls"},
        {"OrderBy(\"x\")", [&] { SQL()->Window()->OrderBy({u"x"}); }, 5,
         "A window's OrderBy takes fields, function calls and their Asc or Desc"},
        {"PartitionBy(a call of values alone)",
         [&] { SQL()->Window()->PartitionBy({Call(u"GETDATE")}); }, 5,
         "A window's PartitionBy and OrderBy take expressions of columns: SQL Server refuses a "
         "window item of values alone"},
        {"PartitionBy(window function)", [&] { SQL()->Window()->PartitionBy({Latest(O())}); }, 5,
         onlySelectList + "a window's PARTITION BY"},
        {"Where",
         [&] {
             auto o = O();
             o->Where(Latest(o)->Eq(1));
         },
         5, onlySelectList + "WHERE"},
        {"a query's Where, deep in a call",
         [&] {
             auto o = O();
             o->Select({u"*"})->Where(Call(u"ABS", {Value(Latest(o))})->Between(1, 2));
         },
         5, onlySelectList + "WHERE"},
        {"GroupBy",
         [&] {
             auto o = O();
             o->GroupBy({Latest(o)});
         },
         5, onlySelectList + "GROUP BY"},
        {"Having",
         [&] {
             auto o = O();
             o->GroupBy({o->Field(u"Id")})->Having(SQL()->Not(Latest(o)->In({1, 2})));
         },
         5, onlySelectList + "HAVING"},
        {"On",
         [&] {
             auto o = O();
             o->Join(C())->On(Latest(o)->Eq(C()->Field(u"Id")));
         },
         5, onlySelectList + "ON"},
        {"an aggregate's argument", [&] { SQL()->Func(u"SUM", Value(Latest(O()))); }, 5,
         onlySelectList + "the arguments of an aggregate"},
        {"a window function's argument",
         [&] { Call(u"LAG", {Value(Latest(O()))})->Over(window()); }, 5,
         onlySelectList + "the arguments of a window function"},
    });
    // Beside a subquery that holds one in its select list, a condition is taken.
    auto o = O();
    auto ranked = o->Select({Latest(o)});
    EXPECT_EQ(RaisedBy([&] { C()->Where(SQL()->Exists(ranked)); }).number, 0);
}

TEST(WindowFunctionTest, CompiledItsValuesAreParametersAndItsFrameNumbers) {
    auto o = O();
    auto partition = SQL()->Func(u"ISNULL", Value(ValueArray{o->Field(u"Region"), u"none"}));
    auto total = SQL()
                     ->Func(u"SUM", Value(o->Field(u"Total")))
                     ->Over(SQL()
                                ->Window()
                                ->PartitionBy({partition})
                                ->OrderBy({o->Field(u"Placed")})
                                ->Rows(SQL()->Preceding(6), SQL()->CurrentRow()))
                     ->As(u"week");
    auto query = o->Select({o->Field(u"Id"), total})->Where(o->Field(u"Status")->Eq(u"open"));
    const auto numbered = SQL()->Compile(query, Placeholders::Numbered);
    EXPECT_EQ(ToUtf8(numbered->Text()),
              "SELECT o.Id, SUM(o.Total) OVER (PARTITION BY ISNULL(o.Region, @p1) ORDER BY "
              "o.Placed ROWS BETWEEN 6 PRECEDING AND CURRENT ROW) AS week FROM Orders o WHERE "
              "o.Status = @p2");
    EXPECT_EQ(numbered->Count(), 2);
    EXPECT_EQ(SQL()->Compile(query, Placeholders::Positional)->Count(), 2);
    EXPECT_EQ(ToUtf8(SQL()->Compile(query, Placeholders::Inline)->Text()),
              "SELECT o.Id, SUM(o.Total) OVER (PARTITION BY ISNULL(o.Region, N'none') ORDER BY "
              "o.Placed ROWS BETWEEN 6 PRECEDING AND CURRENT ROW) AS week FROM Orders o WHERE "
              "o.Status = N'open'");
}

std::string Repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(WindowFunctionTest, DeepTreesAreWalkedRenderedAndReleased) {
    auto t = SQL()->Table(u"T");
    auto a = t->Field(u"A");
    auto window = SQL()->Window()->OrderBy({a});
    // A call 100,000 deep over a window function, refused in WHERE without a deep machine stack.
    Ref<SqlField> nested = Call(u"RANK")->Over(window);
    for (int i = 0; i < kDepth; ++i) {
        nested = Call(u"F", {Value(nested)});
    }
    EXPECT_EQ(RaisedBy([&] { t->Where(nested->Eq(1)); }).number, 5);
    // A long AND chain that shares one comparison everywhere is walked once a part.
    Ref<SqlCondition> chain = a->Eq(1);
    const Ref<SqlCondition> shared = Call(u"ABS", {Value(a)})->Gt(2);
    for (int i = 0; i < kDepth; ++i) {
        chain = chain->And(shared);
    }
    EXPECT_EQ(RaisedBy([&] { t->Where(chain); }).number, 0);
    // Rendered and compiled: a call 100,000 deep in a PARTITION BY.
    Ref<SqlField> deep = a;
    for (int i = 0; i < kDepth; ++i) {
        deep = Call(u"F", {Value(deep)});
    }
    auto over = SQL()->Func(u"SUM", Value(a))->Over(SQL()->Window()->PartitionBy({deep}));
    const std::string expected = "SUM(T.A) OVER (PARTITION BY " + Repeated("F(", kDepth) + "T.A" +
                                 Repeated(")", kDepth) + ")";
    EXPECT_EQ(Sql(over), expected);
    EXPECT_EQ(ToUtf8(SQL()->Compile(t->Select({over}), Placeholders::Numbered)->Text()),
              "SELECT " + expected + " FROM T");
}

}  // namespace
}  // namespace kestrel::testing
