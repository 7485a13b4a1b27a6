// Every element written for the place it stands in: what ToSql writes (the original operations'
// texts as they always were, the vocabulary's for their places) and what Compile sends.
#include "SqlTestSupport.h"
#include "kestrel/model/ValueArray.h"

namespace kestrel::testing {
namespace {

// `a`, `b`: the two small queries the cases set against each other.
Ref<SqlRelation> A() {
    auto a = SQL()->Table(u"A");
    return a->Select({a->Field(u"Id")});
}
Ref<SqlRelation> B() {
    auto b = SQL()->Table(u"B");
    return b->Select({b->Field(u"Id")});
}
Ref<SqlField> Revenue() {
    return SQL()->Func(u"SUM", Value(O()->Field(u"Total")));
}

constexpr char kUnaliasedUnion[] =
    "A Union, Intersect or Except used as a source needs an alias (As): SQL Server refuses a "
    "derived table without one";
constexpr char kUnaliasedQuery[] =
    "A query used as a source needs an alias (As): SQL Server refuses a derived table without one";
constexpr char kDistinctConcat[] =
    "Concat with Distinct makes its query DISTINCT: it may stand only first in a select list "
    "(elsewhere use Concat without Distinct, and Distinct on the query)";

struct PlacedCase {
    std::string built;
    std::function<Ref<Object>()> build;
    Expected toSql;
    // What Compile with its values inline writes, when it is not ToSql's text.
    std::optional<Expected> compiled = std::nullopt;
};

void ExpectPlaced(const std::vector<PlacedCase>& cases) {
    for (const PlacedCase& c : cases) {
        SCOPED_TRACE(c.built);
        const Ref<Object> built = c.build();
        const Expected& compiled = c.compiled ? *c.compiled : c.toSql;
        std::string text;
        Raised raised = RaisedBy([&] { text = Sql(built); });
        EXPECT_EQ(raised.number, c.toSql.number) << raised.description;
        EXPECT_EQ(raised.number == 0 ? text : raised.description, c.toSql.text);
        raised = RaisedBy([&] {
            text = ToUtf8(SQL()->Compile(As<SqlElement>(built), Placeholders::Inline)->Text());
        });
        EXPECT_EQ(raised.number, compiled.number) << raised.description;
        EXPECT_EQ(raised.number == 0 ? text : raised.description, compiled.text);
    }
}

TEST(PlacementTest, TheVocabularyWritesEveryWordForItsPlace) {
    ExpectPlaced({
        // A set operation as a source needs an alias; a subquery it is as it stands.
        {"Distinct over a union", [] { return Ref<Object>(A()->Union(B())->Distinct()); },
         Fails(5, kUnaliasedUnion)},
        {"Top, OrderBy and GroupBy alike", [] { return Ref<Object>(A()->Intersect(B())->Top(5)); },
         Fails(5, kUnaliasedUnion)},
        {"a union as a source of CrossJoin",
         [] { return Ref<Object>(O()->CrossJoin(A()->Union(B()))); }, Fails(5, kUnaliasedUnion)},
        {"an aliased union as a source",
         [] { return Ref<Object>(A()->Union(B())->As(u"u")->Distinct()); },
         Renders("SELECT DISTINCT * FROM ((SELECT A.Id FROM A) UNION (SELECT B.Id FROM B)) u")},
        {"Exists of a union", [] { return Ref<Object>(SQL()->Exists(A()->Except(B()))); },
         Renders("EXISTS (((SELECT A.Id FROM A) EXCEPT (SELECT B.Id FROM B)))")},
        {"Exists of an aliased query leaves the alias out",
         [] { return Ref<Object>(SQL()->Exists(A()->As(u"x"))); },
         Renders("EXISTS (SELECT A.Id FROM A)")},
        // An alias only in a select list or as a source.
        {"OrderBy an aliased function: its expression",
         [] { return Ref<Object>(O()->OrderBy({Revenue()->As(u"Revenue")->Desc()})); },
         Renders("SELECT * FROM Orders o ORDER BY SUM(o.Total) DESC")},
        {"GroupBy an aliased field and Having over an aliased function",
         [] {
             auto o = O();
             auto region = o->Field(u"Region")->As(u"r");
             return Ref<Object>(o->Select({region, Revenue()->As(u"Revenue")})
                                    ->GroupBy({region})
                                    ->Having(Revenue()->As(u"Revenue")->Gt(5)));
         },
         Renders("SELECT o.Region AS r, SUM(o.Total) AS Revenue FROM Orders o GROUP BY o.Region "
                 "HAVING SUM(o.Total) > 5")},
        {"Between and InArray of an aliased field",
         [] {
             auto y = O()->Field(u"x")->As(u"y");
             return Ref<Object>(y->Between(1, 2)->And(y->InArray(ValueArray{1, 2})));
         },
         Renders("o.x BETWEEN 1 AND 2 AND o.x IN (1, 2)")},
        // DISTINCT once, before TOP.
        {"Top over a distinct concatenation",
         [] {
             auto o = O();
             return Ref<Object>(
                 o->Select({SQL()->Concat(ValueArray{o->Field(u"a")}, true)})->Top(5));
         },
         Renders("SELECT DISTINCT TOP (5) (CONVERT(nvarchar(max), o.a)) FROM Orders o")},
        {"Distinct over a distinct concatenation",
         [] {
             auto o = O();
             return Ref<Object>(
                 o->Select({SQL()->Concat(ValueArray{o->Field(u"a")}, true)})->Distinct());
         },
         Renders("SELECT DISTINCT (CONVERT(nvarchar(max), o.a)) FROM Orders o")},
        {"a distinct concatenation second in a list",
         [] {
             auto o = O();
             return Ref<Object>(
                 o->Select({o->Field(u"Id"), SQL()->Concat(ValueArray{o->Field(u"a")}, true)})
                     ->Distinct());
         },
         Fails(5, kDistinctConcat)},
        {"a distinct concatenation ordered by",
         [] {
             auto o = O();
             return Ref<Object>(o->OrderBy({SQL()->Concat(ValueArray{o->Field(u"a")}, true)}));
         },
         Fails(5, kDistinctConcat)},
        // A subquery in a list stands in its own parentheses.
        {"InArray of a value and a query",
         [] {
             return Ref<Object>(O()->Field(u"Id")->InArray(ValueArray{1, Value(A())}));
         },
         Renders("o.Id IN (1, (SELECT A.Id FROM A))")},
        {"InArray of one aliased query: its rows",
         [] {
             return Ref<Object>(O()->Field(u"Id")->NotInArray(ValueArray{Value(A()->As(u"x"))}));
         },
         Renders("o.Id NOT IN (SELECT A.Id FROM A)")},
        // A set operand takes no alias; a table is the query of its rows.
        {"Except of an aliased query", [] { return Ref<Object>(A()->As(u"x")->Except(B())); },
         Renders("((SELECT A.Id FROM A) EXCEPT (SELECT B.Id FROM B))")},
        {"Intersect of tables",
         [] { return Ref<Object>(SQL()->Table(u"A")->Intersect(SQL()->Table(u"B")->As(u"b"))); },
         Renders("((SELECT * FROM A) INTERSECT (SELECT * FROM B b))")},
        // A query with a clause of the vocabulary writes its own parts for their places.
        {"a query over an aliased join",
         [] {
             auto o = O();
             auto c = C();
             auto j = o->Join(c)->On(o->Field(u"CustomerId")->Eq(c->Field(u"Id")))->As(u"j");
             return Ref<Object>(j->Top(1));
         },
         Renders("SELECT TOP (1) * FROM (SELECT * FROM (Orders o INNER JOIN Customers c ON "
                 "o.CustomerId = c.Id)) j")},
        {"Where then Distinct: its condition's subquery in parentheses",
         [] {
             auto o = O();
             return Ref<Object>(o->Where(o->Field(u"Id")->In({Value(A())}))->Distinct());
         },
         Renders("SELECT DISTINCT * FROM Orders o WHERE o.Id IN (SELECT A.Id FROM A)")},
    });
}

TEST(PlacementTest, CompileWritesTheSoundFormOfEveryOriginalOperation) {
    ExpectPlaced({
        {"a query given to In", [] { return Ref<Object>(O()->Field(u"Id")->In({Value(A())})); },
         Renders("o.Id IN SELECT A.Id FROM A"), Renders("o.Id IN (SELECT A.Id FROM A)")},
        {"an aliased query compared",
         [] { return Ref<Object>(O()->Field(u"Id")->Eq(Value(A()->As(u"x")))); },
         Renders("o.Id = (SELECT A.Id FROM A) x"), Renders("o.Id = (SELECT A.Id FROM A)")},
        {"a union as a function's argument",
         [] {
             return Ref<Object>(SQL()->Func(u"COALESCE", ValueArray{Value(A()->Union(B())), 0}));
         },
         Renders("COALESCE(((SELECT A.Id FROM A) UNION (SELECT B.Id FROM B)), 0)")},
        {"a query as a function's argument",
         [] {
             return Ref<Object>(SQL()->Func(u"COALESCE", ValueArray{Value(A()), 0}));
         },
         Renders("COALESCE(SELECT A.Id FROM A, 0)"), Renders("COALESCE((SELECT A.Id FROM A), 0)")},
        {"an unaliased query as a source",
         [] {
             auto o = O();
             return Ref<Object>(o->Top(5)->Select({o->Field(u"Id")}));
         },
         Renders("SELECT o.Id FROM SELECT TOP (5) * FROM Orders o"), Fails(5, kUnaliasedQuery)},
        {"an aliased one",
         [] {
             auto o = O();
             return Ref<Object>(o->Top(5)->As(u"t")->Select({o->Field(u"Id")}));
         },
         Renders("SELECT o.Id FROM (SELECT TOP (5) * FROM Orders o) t")},
        {"an unaliased union joined",
         [] { return Ref<Object>(O()->Join(A()->Union(B()))->On(O()->Field(u"Id")->Eq(1))); },
         Renders("(Orders o INNER JOIN ((SELECT A.Id FROM A) UNION (SELECT B.Id FROM B)) ON o.Id "
                 "= 1)"),
         Fails(5, kUnaliasedUnion)},
        {"an empty field list", [] { return Ref<Object>(O()->Select({})); },
         Renders("SELECT  FROM Orders o"),
         Fails(5, "A select list needs at least one field: Select was given none that writes any")},
        {"aliased fields in a condition, a join condition and a list",
         [] {
             auto o = O();
             auto c = C();
             auto y = o->Field(u"x")->As(u"y");
             return Ref<Object>(o->Join(c)
                                    ->On(y->Eq(c->Field(u"Id")->As(u"z")))
                                    ->Where(SQL()->Func(u"F", Value(y))->In({Value(y)})));
         },
         Renders("SELECT * FROM (Orders o INNER JOIN Customers c ON o.x AS y = c.Id AS z) WHERE "
                 "F(o.x AS y) IN (o.x AS y)"),
         Renders("SELECT * FROM (Orders o INNER JOIN Customers c ON o.x = c.Id) WHERE F(o.x) IN "
                 "(o.x)")},
        {"a distinct concatenation second in an original list",
         [] {
             auto o = O();
             return Ref<Object>(
                 o->Select({o->Field(u"Id"), SQL()->Concat(ValueArray{o->Field(u"a")}, true)}));
         },
         Renders("SELECT o.Id, DISTINCT (CONVERT(nvarchar(max), o.a)) FROM Orders o"),
         Fails(5, kDistinctConcat)},
        {"tables as operands of a union",
         [] { return Ref<Object>(SQL()->Table(u"A")->UnionAll(SQL()->Table(u"B"))); },
         Renders("((A) UNION ALL (B))"),
         Renders("((SELECT * FROM A) UNION ALL (SELECT * FROM B))")},
        {"an aliased operand", [] { return Ref<Object>(A()->As(u"x")->Union(B())->As(u"u")); },
         Renders("(((SELECT A.Id FROM A) x) UNION (SELECT B.Id FROM B)) u"),
         Renders("((SELECT A.Id FROM A) UNION (SELECT B.Id FROM B))")},
        {"an aliased join as a source",
         [] {
             auto j = SQL()->Table(u"A")->Join(SQL()->Table(u"B"))->On(O()->Field(u"x")->Eq(1));
             return Ref<Object>(j->As(u"j")->Where(j->Field(u"y")->Eq(2)));
         },
         Renders("SELECT * FROM ((SELECT * FROM (A INNER JOIN B ON o.x = 1)) j) WHERE j.y = 2"),
         Renders("SELECT * FROM (SELECT * FROM (A INNER JOIN B ON o.x = 1)) j WHERE j.y = 2")},
        // What is sent is a statement: a relation's query without its alias, a table's rows.
        {"an aliased query", [] { return Ref<Object>(A()->As(u"x")); },
         Renders("(SELECT A.Id FROM A) x"), Renders("SELECT A.Id FROM A")},
        {"an ordered derived table at the top",
         [] {
             auto o = O();
             return Ref<Object>(o->OrderBy({o->Field(u"Id")})->As(u"x"));
         },
         Fails(5,
               "ORDER BY in a subquery, derived table, IN list or set operation needs TOP or "
               "Offset: SQL Server refuses it"),
         Renders("SELECT * FROM Orders o ORDER BY o.Id")},
        {"a table", [] { return Ref<Object>(O()); }, Renders("Orders o"),
         Renders("SELECT * FROM Orders o")},
        {"an aliased field is an expression",
         [] { return Ref<Object>(O()->Field(u"x")->As(u"y")); }, Renders("o.x AS y"),
         Renders("o.x")},
    });
}

constexpr char kOrderedTwice[] =
    "OrderBy names each column once: SQL Server refuses an ORDER BY that names the same column "
    "twice";
constexpr char kDistinctOrder[] =
    "A DISTINCT query orders only by what its select list holds: SQL Server refuses ORDER BY items "
    "that are not in the select list of a SELECT DISTINCT";
constexpr char kUnnamedColumn[] =
    "A derived table names every column: give each function call in the select list of a query "
    "used as a source an alias (As)";
constexpr char kColumnTwice[] =
    "A derived table names each column once: give one of two columns of the same name in the "
    "select list of a query used as a source an alias (As)";

TEST(PlacementTest, WhatTheClausesAndDerivedTablesHold) {
    ExpectPlaced({
        {"a column ordered by twice, through two tables of one name and a Desc",
         [] {
             auto b = SQL()->Table(u"B");
             return Ref<Object>(b->OrderBy({b->Field(u"Id")})
                                    ->OrderBy({SQL()->Table(u"B")->Field(u"ID")->Desc()}));
         },
         Fails(5, kOrderedTwice)},
        {"the same call object twice",
         [] {
             auto revenue = Revenue();
             return Ref<Object>(O()->OrderBy({revenue, revenue->As(u"r")->Desc()}));
         },
         Fails(5, kOrderedTwice)},
        {"DISTINCT ordered by what it selects",
         [] {
             auto o = O();
             auto revenue = Revenue();
             return Ref<Object>(o->Select({o->Field(u"Id")->As(u"i"), revenue->As(u"r")})
                                    ->Distinct()
                                    ->OrderBy({o->Field(u"Id")->Desc(), revenue}));
         },
         Renders("SELECT DISTINCT o.Id AS i, SUM(o.Total) AS r FROM Orders o ORDER BY o.Id DESC, "
                 "SUM(o.Total)")},
        {"DISTINCT ordered by what it does not select",
         [] {
             auto o = O();
             return Ref<Object>(
                 o->Select({o->Field(u"Id")})->OrderBy({o->Field(u"Name")})->Distinct());
         },
         Fails(5, kDistinctOrder)},
        {"DISTINCT over a plain name of the caller's own",
         [] {
             auto o = O();
             return Ref<Object>(
                 o->Select({u"Id"})->Distinct()->OrderBy({o->Field(u"id"), o->Field(u"Total")}));
         },
         Fails(5, kDistinctOrder)},
        {"DISTINCT over a text of the caller's own may order by anything",
         [] {
             auto o = O();
             return Ref<Object>(o->Select({u"*"})->Distinct()->OrderBy({o->Field(u"Name")}));
         },
         Renders("SELECT DISTINCT * FROM Orders o ORDER BY o.Name")},
        {"a derived table with an unnamed call",
         [] {
             auto o = O();
             auto d = o->Select({Revenue()})->As(u"d");
             return Ref<Object>(SQL()->Table(u"T")->CrossJoin(d));
         },
         Fails(5, kUnnamedColumn)},
        {"a derived table with a column twice",
         [] {
             auto o = O();
             auto c = C();
             auto d = o->Select({o->Field(u"Id"), u"c.id"})->As(u"d");
             return Ref<Object>(SQL()->Table(u"T")->CrossJoin(d));
         },
         Fails(5, kColumnTwice)},
        {"compiled, an original derived table alike",
         [] {
             auto d = O()->Select({Revenue()})->As(u"d");
             return Ref<Object>(d->Select({d->Field(u"x")}));
         },
         Renders("SELECT d.x FROM (SELECT SUM(o.Total) FROM Orders o) d"),
         Fails(5, kUnnamedColumn)},
        {"GroupBy an aggregate",
         [] { return Ref<Object>(O()->GroupBy({SQL()->Func(u"max", Value(O()->Field(u"x")))})); },
         Fails(5,
               "GroupBy takes no aggregate (COUNT, SUM, ...) or subquery: SQL Server refuses them "
               "in a GROUP BY item")},
        {"GroupBy a call of values alone",
         [] { return Ref<Object>(O()->GroupBy({SQL()->Func(u"", ValueArray{62})})); },
         Fails(5,
               "GroupBy takes expressions of columns: SQL Server refuses a GROUP BY item of values "
               "alone")},
        {"OrderBy a call of values alone",
         [] {
             return Ref<Object>(O()->OrderBy({SQL()->Concat(ValueArray{1, u"x"})->Desc()}));
         },
         Fails(5,
               "OrderBy takes expressions of columns: SQL Server refuses an ORDER BY item of "
               "values alone")},
        {"a column within calls",
         [] {
             auto o = O();
             auto inner = SQL()->Func(u"YEAR", Value(o->Field(u"Placed")));
             return Ref<Object>(o->Select({inner->As(u"y")})
                                    ->GroupBy({SQL()->Func(u"COALESCE", ValueArray{inner, 0})})
                                    ->OrderBy({inner}));
         },
         Renders("SELECT YEAR(o.Placed) AS y FROM Orders o GROUP BY COALESCE(YEAR(o.Placed), 0) "
                 "ORDER BY YEAR(o.Placed)")},
        {"a set operation as a derived table, named by its first operand",
         [] {
             auto u = O()->Select({Revenue()})->Union(B())->As(u"u");
             return Ref<Object>(u->Top(1));
         },
         Fails(5, kUnnamedColumn)},
        {"named columns",
         [] {
             auto o = O();
             auto d = o->Select({o->Field(u"Id"), o->Field(u"Id")->As(u"Id2"), Revenue()->As(u"r")})
                          ->As(u"d");
             return Ref<Object>(SQL()->Table(u"T")->CrossJoin(d));
         },
         Renders("(T CROSS JOIN (SELECT o.Id, o.Id AS Id2, SUM(o.Total) AS r FROM Orders o) d)"),
         Renders("SELECT * FROM (T CROSS JOIN (SELECT o.Id, o.Id AS Id2, SUM(o.Total) AS r FROM "
                 "Orders o) d)")},
    });
}

TEST(PlacementTest, BoundsAndCountsAreRefusedOrTakenAsTheManualSays) {
    const struct {
        std::string call;
        std::function<Ref<Object>()> build;
        Expected expected;
    } cases[] = {
        {"Between Null",
         [] { return Ref<Object>(O()->Field(u"Total")->Between(Value::Null(), 5)); },
         Fails(5, "Unexpected Null value in BETWEEN comparison.")},
        {"NotBetween to Null",
         [] { return Ref<Object>(O()->Field(u"Total")->NotBetween(1, Value::Null())); },
         Fails(5, "Unexpected Null value in NOT BETWEEN comparison.")},
        {"Between Nothing",
         [] { return Ref<Object>(O()->Field(u"Total")->Between(Value(Ref<Object>()), 5)); },
         Fails(5, "Unexpected condition argument of type 'Nothing'")},
        {"a fetch of no rows",
         [] {
             auto o = O();
             return Ref<Object>(o->OrderBy({o->Field(u"Id")})->Offset(20, 0));
         },
         Fails(5, "Fetch takes a whole number of rows from 1 to 2147483647")},
        {"Top of a whole Currency", [] { return Ref<Object>(O()->Top(Value::Currency(70000))); },
         Renders("SELECT TOP (7) * FROM Orders o")},
        {"Top of a whole Decimal (7.0)",
         [] {
             return Ref<Object>(O()->Top(Value::Decimal({0, 70, 1, false})));
         },
         Renders("SELECT TOP (7) * FROM Orders o")},
        {"Offset and Fetch of Currency and Decimal",
         [] {
             auto o = O();
             return Ref<Object>(
                 o->OrderBy({o->Field(u"Id")})
                     ->Offset(Value::Currency(200000), Value::Decimal({0, 1, 0, false})));
         },
         Renders("SELECT * FROM Orders o ORDER BY o.Id OFFSET 20 ROWS FETCH NEXT 1 ROWS ONLY")},
        {"Top of a Currency fraction", [] { return Ref<Object>(O()->Top(Value::Currency(75000))); },
         Fails(5, "Top takes a whole number of rows from 0 to 2147483647")},
        {"Top of a Decimal fraction (0.5)",
         [] {
             return Ref<Object>(O()->Top(Value::Decimal({0, 5, 1, false})));
         },
         Fails(5, "Top takes a whole number of rows from 0 to 2147483647")},
        {"Top of a Decimal past the range (2^64)",
         [] {
             return Ref<Object>(O()->Top(Value::Decimal({1, 0, 0, false})));
         },
         Fails(5, "Top takes a whole number of rows from 0 to 2147483647")},
        {"Top of a negative Decimal",
         [] {
             return Ref<Object>(O()->Top(Value::Decimal({0, 1, 0, true})));
         },
         Fails(5, "Top takes a whole number of rows from 0 to 2147483647")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        std::string text;
        const Raised raised = RaisedBy([&] { text = Sql(c.build()); });
        EXPECT_EQ(raised.number, c.expected.number);
        EXPECT_EQ(raised.number == 0 ? text : raised.description, c.expected.text);
    }
}

}  // namespace
}  // namespace kestrel::testing
