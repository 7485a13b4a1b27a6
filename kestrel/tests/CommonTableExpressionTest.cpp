// Common table expressions: SQL.With and Define, the one WITH clause at the top of the statement
// however deep they are used, recursive definitions as SQL Server reads them, their rules, their
// compiled values first, and deep trees of them.
#include <string>

#include "SqlTestSupport.h"
#include "kestrel/entry/SqlStatement.h"

namespace kestrel::testing {
namespace {

constexpr int kDepth = 100000;

Ref<SqlRelation> With(const char16_t* name, const Ref<SqlRelation>& definition) {
    return SQL()->With(name, Value(definition));
}

Ref<SqlRelation> Columns(const char16_t* name, ValueArray columns) {
    return SQL()->With(name, Value(std::move(columns)));
}

Ref<SqlRelation> Recent() {
    auto o = O();
    return With(u"recent", o->Where(o->Field(u"Total")->Gte(100)));
}

// The org chart: every employee with the depth below the top of the chart.
Ref<SqlRelation> Tree() {
    auto tree = Columns(u"tree", {u"Id", u"ParentId", u"Depth"});
    auto top = SQL()->Table(u"Employees")->As(u"e");
    auto anchor = top->Select({top->Field(u"Id"), top->Field(u"ManagerId"), u"0"})
                      ->Where(top->Field(u"ManagerId")->Eq(Value::Null()));
    auto e = SQL()->Table(u"Employees")->As(u"e");
    auto step = e->Join(tree)
                    ->On(e->Field(u"ManagerId")->Eq(tree->Field(u"Id")))
                    ->Select({e->Field(u"Id"), e->Field(u"ManagerId"), u"tree.Depth + 1"});
    return tree->Define(anchor->UnionAll(step));
}

const std::string kTreeDefinition =
    "WITH tree (Id, ParentId, Depth) AS (SELECT e.Id, e.ManagerId, 0 FROM Employees e WHERE "
    "e.ManagerId IS NULL UNION ALL SELECT e.Id, e.ManagerId, tree.Depth + 1 FROM (Employees e "
    "INNER JOIN tree ON e.ManagerId = tree.Id)) ";

TEST(CommonTableExpressionTest, OneWithClauseAtTheTop) {
    ExpectCases({
        {"r.Select(r(CustomerId))",
         [] {
             auto r = Recent();
             return r->Select({r->Field(u"CustomerId")});
         },
         Renders("WITH recent AS (SELECT * FROM Orders o WHERE o.Total >= 100) SELECT "
                 "recent.CustomerId FROM recent")},
        {"alone", [] { return Recent(); },
         Renders("WITH recent AS (SELECT * FROM Orders o WHERE o.Total >= 100) SELECT * FROM "
                 "recent")},
        {"two, the second using the first, the first used twice",
         [] {
             auto a = Recent();
             auto big = a->Select({a->Field(u"CustomerId")})->Where(a->Field(u"Total")->Gt(500));
             auto b = With(u"big", big);
             return b->Join(a->As(u"x"))
                 ->On(a->Field(u"CustomerId")->Eq(b->Field(u"CustomerId")))
                 ->Select({b->Field(u"CustomerId"), a->Field(u"Id")});
         },
         Renders("WITH recent AS (SELECT * FROM Orders o WHERE o.Total >= 100), big AS (SELECT "
                 "x.CustomerId FROM recent x WHERE x.Total > 500) SELECT big.CustomerId, x.Id FROM "
                 "(big INNER JOIN recent x ON x.CustomerId = big.CustomerId)")},
        {"deep in a subquery, and used in a union",
         [] {
             auto r = Recent();
             auto c = C();
             return c->Select({c->Field(u"Id")})
                 ->Where(SQL()->Exists(r->Where(r->Field(u"CustomerId")->Eq(c->Field(u"Id")))))
                 ->UnionAll(r->Select({r->Field(u"CustomerId")}));
         },
         Renders("WITH recent AS (SELECT * FROM Orders o WHERE o.Total >= 100) ((SELECT c.Id "
                 "FROM Customers c WHERE EXISTS (SELECT * FROM recent WHERE recent.CustomerId = "
                 "c.Id)) UNION ALL (SELECT recent.CustomerId FROM recent))")},
        {"a name in brackets",
         [] { return With(u"[Order ]]Totals]", SQL()->Table(u"Orders"))->Select({u"*"}); },
         Renders("WITH [Order ]]Totals] AS (SELECT * FROM Orders) SELECT * FROM [Order ]]Totals]")},
        {"recursive", [] { return Tree()->Select({u"*"}); },
         Renders(kTreeDefinition + "SELECT * FROM tree")},
        {"recursive, with its limit", [] { return Tree()->MaxRecursion(Value::Integer(500)); },
         Renders(kTreeDefinition + "SELECT * FROM tree OPTION (MAXRECURSION 500)")},
        {"a limit on a query in a subquery",
         [] {
             auto q = Tree()->Select({u"Id"})->MaxRecursion(0)->As(u"q");
             return q->Select({u"*"});
         },
         Fails(5,
               "MaxRecursion belongs to the statement: SQL Server takes OPTION (MAXRECURSION "
               "n) only at the end of the statement's own query, not in a subquery, derived "
               "table or set operation")},
        {"a part of a statement writes the names only", [] { return SQL()->Exists(Recent()); },
         Renders("EXISTS (SELECT * FROM recent)")},
        {"a definition that is a table or a union",
         [] {
             auto x = With(u"x", SQL()->Table(u"A"));
             auto u = With(u"u", SQL()->Table(u"A")->Select({u"Id"})->Union(x->Select({u"Id"})));
             return u->Select({u"Id"});
         },
         Renders("WITH x AS (SELECT * FROM A), u AS (((SELECT Id FROM A) UNION (SELECT Id FROM "
                 "x))) SELECT Id FROM u")},
    });
}

TEST(CommonTableExpressionTest, Refusals) {
    const auto anchor = [] {
        auto t = SQL()->Table(u"T")->As(u"t");
        return t->Select({t->Field(u"Id")});
    };
    ExpectRefused({
        {"a name that is none", [] { With(u"two words", O()); }, 5,
         "With takes a name of letters, digits and _ (or one in brackets, from SQL.QuoteName)"},
        {"brackets around more than one name", [] { With(u"[a] b [c]", O()); }, 5,
         "With takes a name of letters, digits and _ (or one in brackets, from SQL.QuoteName)"},
        {"a column named twice",
         [] {
             Columns(u"t", {u"Id", u"id"});
         },
         5,
         "With takes each column name once: SQL Server refuses a name twice in a common table "
         "expression's column list"},
        {"no columns", [] { Columns(u"t", {}); }, 5, "With needs at least one column name"},
        {"a column that is no name", [] { Columns(u"t", {1}); }, 5,
         "With takes its columns as names of letters, digits and _ (or names in brackets, from "
         "SQL.QuoteName)"},
        {"With(Nothing)", [] { SQL()->With(u"t", Value(Ref<SqlRelation>())); }, 91, ""},
        {"With(a number)", [] { SQL()->With(u"t", 5); }, 5,
         "With takes a query (or set operation, or table) or an array of column names"},
        {"Define on a table", [&] { O()->Define(anchor()); }, 5,
         "Define is for a common table expression made with its columns, SQL.With(name, "
         "Array(columns))"},
        {"Define on one With defined", [&] { Recent()->Define(anchor()); }, 5,
         "Define is for a common table expression made with its columns, SQL.With(name, "
         "Array(columns)): this one was defined by With"},
        {"Define twice",
         [&] {
             auto t = Columns(u"t", {u"Id"});
             t->Define(anchor());
             t->Define(anchor());
         },
         5, "Define is already given to this common table expression"},
        {"recursive by UNION",
         [&] {
             auto t = Columns(u"t", {u"Id"});
             t->Define(anchor()->Union(t->Select({t->Field(u"Id")})));
         },
         5,
         "Define takes anchor.UnionAll(member) for a recursive common table expression: SQL "
         "Server requires a top-level UNION ALL between a query that does not refer to it and one "
         "that does"},
        {"an anchor that refers to it",
         [&] {
             auto t = Columns(u"t", {u"Id"});
             t->Define(t->Select({t->Field(u"Id")})->UnionAll(anchor()));
         },
         5,
         "A recursive common table expression's anchor (the first query of UnionAll) does not "
         "refer to it: SQL Server starts the recursion from rows of its own"},
        {"a recursive member with TOP",
         [&] {
             auto t = Columns(u"t", {u"Id"});
             t->Define(anchor()->UnionAll(t->Select({t->Field(u"Id")})->Top(5)));
         },
         5,
         "A recursive member takes no Top, Distinct, GroupBy, Having or Offset: SQL Server "
         "refuses them in the part of a recursive common table expression that refers to it"},
        {"a recursive member with an outer join",
         [&] {
             auto t = Columns(u"t", {u"Id"});
             auto e = SQL()->Table(u"E")->As(u"e");
             t->Define(anchor()->UnionAll(e->Join(t, LeftJoin)
                                              ->On(e->Field(u"P")->Eq(t->Field(u"Id")))
                                              ->Select({e->Field(u"Id")})));
         },
         5,
         "A recursive member joins its common table expression by an inner join only: SQL "
         "Server refuses an outer join (Join type 1, RightJoin, FullJoin, OuterApply) in the part "
         "that refers to it"},
        {"never defined", [] { Sql(Columns(u"t", {u"Id"})->Select({u"*"})); }, 5,
         "The common table expression t has no definition: call Define"},
        {"two of one name",
         [] {
             auto a = Recent();
             auto b = Recent();
             Sql(a->CrossJoin(b));
         },
         5,
         "Two common table expressions of one statement are named recent: SQL Server takes each "
         "name once in a WITH clause"},
        {"the declared expression outside its definition",
         [] {
             auto t = Columns(u"t", {u"Id"});
             auto a = SQL()->Table(u"T")->As(u"x");
             t->Define(a->Select({a->Field(u"Id")})->UnionAll(t->Select({t->Field(u"Id")})));
             Sql(t->Select({u"*"}));
         },
         5,
         "The common table expression t stands for its recursive expression only within its "
         "definition: use the relation Define returned"},
        {"an ORDER BY without TOP in a definition",
         [] {
             auto o = O();
             Sql(With(u"r", o->OrderBy({o->Field(u"Id")})));
         },
         5,
         "ORDER BY in a subquery, derived table, IN list or set operation needs TOP or Offset: SQL "
         "Server refuses it"},
    });
}

TEST(CommonTableExpressionTest, CompiledTheHoistedValuesComeFirst) {
    auto r = Recent();
    auto statement = r->Where(r->Field(u"Status")->Eq(u"open"));
    const auto numbered = SQL()->Compile(statement, Placeholders::Numbered);
    EXPECT_EQ(ToUtf8(numbered->Text()),
              "WITH recent AS (SELECT * FROM Orders o WHERE o.Total >= @p1) SELECT * FROM recent "
              "WHERE recent.Status = @p2");
    ASSERT_EQ(numbered->Count(), 2);
    EXPECT_EQ(numbered->Values()[0].IntegerValue(), 100);
    EXPECT_EQ(numbered->Values()[1].StringValue(), u"open");
    const auto positional = SQL()->Compile(statement, Placeholders::Positional);
    EXPECT_EQ(ToUtf8(positional->Text()),
              "WITH recent AS (SELECT * FROM Orders o WHERE o.Total >= ?) SELECT * FROM recent "
              "WHERE recent.Status = ?");
    EXPECT_EQ(positional->Values()[0].IntegerValue(), 100);
    EXPECT_EQ(ToUtf8(SQL()->Compile(Tree()->Select({u"*"}), Placeholders::Inline)->Text()),
              kTreeDefinition + "SELECT * FROM tree");
    // The limit is a number in the text, never a parameter: OPTION takes a literal.
    const auto limited = SQL()->Compile(Tree()->MaxRecursion(7), Placeholders::Numbered);
    EXPECT_EQ(ToUtf8(limited->Text()),
              kTreeDefinition + "SELECT * FROM tree OPTION (MAXRECURSION 7)");
    EXPECT_EQ(limited->Count(), 0);
}

std::string Repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(CommonTableExpressionTest, DeepTreesHoistRenderAndAreReleased) {
    auto t = SQL()->Table(u"T");
    {
        // One expression under 100,000 derived tables: its WITH clause at the top.
        auto base = With(u"base", t->Where(t->Field(u"A")->Eq(1)));
        Ref<SqlRelation> query = base;
        for (int i = 0; i < kDepth; ++i) {
            query = query->Select({u"*"})->As(u"q");
        }
        const std::string text = Sql(query->Select({u"*"}));
        EXPECT_EQ(text, "WITH base AS (SELECT * FROM T WHERE T.A = 1) SELECT * FROM " +
                            Repeated("(SELECT * FROM ", kDepth) + "base" + Repeated(") q", kDepth));
        EXPECT_EQ(SQL()->Compile(query->Select({u"*"}), Placeholders::Numbered)->Count(), 1);
    }
    {
        // 10,000 expressions, each defined by the one before: written in that order.
        Ref<SqlRelation> chain = With(u"c0", t);
        std::string expected = "WITH c0 AS (SELECT * FROM T)";
        constexpr int kChain = 10000;
        for (int i = 1; i < kChain; ++i) {
            const std::string name = "c" + std::to_string(i);
            const Text wide(name.begin(), name.end());
            chain = SQL()->With(wide, Value(chain->Select({u"*"})));
            expected += ", " + name + " AS (SELECT * FROM c" + std::to_string(i - 1) + ")";
        }
        EXPECT_EQ(Sql(chain), expected + " SELECT * FROM c" + std::to_string(kChain - 1));
    }
}

}  // namespace
}  // namespace kestrel::testing
