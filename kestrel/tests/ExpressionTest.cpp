// The expressions: arithmetic, CASE, CAST, CONVERT and COLLATE, their exact texts where each can
// stand, compiled with their values as parameters, their refusals, and trees 100,000 deep.
#include <string>
#include <vector>

#include "SqlTestSupport.h"
#include "kestrel/entry/SqlStatement.h"
#include "kestrel/model/SqlCase.h"

namespace kestrel::testing {
namespace {

constexpr int kDepth = 100000;

Ref<SqlField> Amount(const Ref<SqlRelation>& o) {
    return o->Field(u"Qty")->Times(o->Field(u"Price"));
}

Ref<kestrel::SqlCase> Size(const Ref<SqlRelation>& o) {
    return SQL()
        ->Case()
        ->When(o->Field(u"Total")->Gt(1000), u"big")
        ->When(o->Field(u"Total")->Gt(100), u"mid")
        ->Else(u"small");
}

std::string Compiled(const Ref<SqlElement>& element, Placeholders style) {
    return ToUtf8(SQL()->Compile(element, style)->Text());
}

TEST(ExpressionTest, EveryWordWritesExactly) {
    ExpectCases({
        {"Times", [] { return Amount(O()); }, Renders("(o.Qty * o.Price)")},
        {"Plus, Minus, DividedBy, Modulo",
         [] {
             auto o = O();
             return o->Field(u"A")->Plus(1)->Minus(o->Field(u"B"))->DividedBy(2.5)->Modulo(7);
         },
         Renders("((((o.A + 1) - o.B) / 2.5) % 7)")},
        {"precedence follows the calls",
         [] {
             auto o = O();
             return o->Field(u"A")->Plus(o->Field(u"B")->Times(2));
         },
         Renders("(o.A + (o.B * 2))")},
        {"As", [] { return Amount(O())->As(u"Amount"); }, Renders("(o.Qty * o.Price) AS Amount")},
        {"compared: the alias is left out", [] { return Amount(O())->As(u"Amount")->Gt(100); },
         Renders("(o.Qty * o.Price) > 100")},
        {"in a select list",
         [] {
             auto o = O();
             return o->Select({o->Field(u"Id"), Amount(o)->As(u"Amount")});
         },
         Renders("SELECT o.Id, (o.Qty * o.Price) AS Amount FROM Orders o")},
        {"ordered and grouped without its alias",
         [] {
             auto o = O();
             auto amount = Amount(o)->As(u"Amount");
             return o->Select({amount})->GroupBy({amount})->OrderBy({amount->Desc()});
         },
         Renders("SELECT (o.Qty * o.Price) AS Amount FROM Orders o GROUP BY (o.Qty * o.Price) "
                 "ORDER BY (o.Qty * o.Price) DESC")},
        {"Between, InArray, In, Like",
         [] {
             auto o = O();
             return Amount(o)
                 ->Between(1, 10)
                 ->And(Amount(o)->InArray(ValueArray{1, 2}))
                 ->And(Amount(o)->In({3}))
                 ->And(o->Field(u"A")->Plus(u"x")->Like(u"a*"));
         },
         Renders("(o.Qty * o.Price) BETWEEN 1 AND 10 AND (o.Qty * o.Price) IN (1, 2) AND "
                 "(o.Qty * o.Price) IN (3) AND (o.A + 'x') LIKE 'a%'")},
        {"in a call and a Concat",
         [] {
             auto o = O();
             return SQL()->Concat(Value(SQL()->Func(u"SUM", Value(Amount(o)))));
         },
         Renders("(CONVERT(nvarchar(max), SUM((o.Qty * o.Price))))")},
        {"searched CASE", [] { return Size(O()); },
         Renders("CASE WHEN o.Total > 1000 THEN 'big' WHEN o.Total > 100 THEN 'mid' ELSE 'small' "
                 "END")},
        {"simple CASE",
         [] {
             return SQL()->Case(O()->Field(u"Status"))->When(u"o", u"Open")->When(u"c", u"Closed");
         },
         Renders("CASE o.Status WHEN 'o' THEN 'Open' WHEN 'c' THEN 'Closed' END")},
        {"CASE aliased, compared, in arithmetic, with a Null result",
         [] {
             auto o = O();
             auto c =
                 SQL()->Case()->When(o->Field(u"A")->Eq(1), Value::Null())->Else(o->Field(u"B"));
             return o->Select({c->As(u"X"), c->As(u"Y")->Plus(1)})->Where(c->As(u"Z")->Gt(2));
         },
         Renders("SELECT CASE WHEN o.A = 1 THEN NULL ELSE o.B END AS X, (CASE WHEN o.A = 1 THEN "
                 "NULL ELSE o.B END + 1) FROM Orders o WHERE CASE WHEN o.A = 1 THEN NULL ELSE o.B "
                 "END > 2")},
        {"Cast", [] { return SQL()->Cast(O()->Field(u"Total"), u"decimal(10, 2)"); },
         Renders("CAST(o.Total AS decimal(10, 2))")},
        {"Convert with a style",
         [] { return SQL()->Convert(u"nvarchar(30)", O()->Field(u"Placed"), 126); },
         Renders("CONVERT(nvarchar(30), o.Placed, 126)")},
        {"Convert without one, a value converted", [] { return SQL()->Convert(u"INT", u"42"); },
         Renders("CONVERT(INT, '42')")},
        {"Collate", [] { return O()->Field(u"Name")->Collate(u"Latin1_General_CI_AI"); },
         Renders("o.Name COLLATE Latin1_General_CI_AI")},
        {"Collate ordered, aliased",
         [] {
             auto o = O();
             auto name = o->Field(u"Name")->Collate(u"Latin1_General_CI_AI");
             return o->Select({name->As(u"N")})->OrderBy({name});
         },
         Renders("SELECT o.Name COLLATE Latin1_General_CI_AI AS N FROM Orders o ORDER BY o.Name "
                 "COLLATE Latin1_General_CI_AI")},
    });
}

TEST(ExpressionTest, TypesFollowSqlServersGrammar) {
    struct Row {
        std::u16string type;
        std::string written;  // empty: refused
    };
    const std::vector<Row> rows = {
        {u"int", "int"},
        {u"decimal(10,2)", "decimal(10, 2)"},
        {u"NUMERIC ( 38 , 0 )", "NUMERIC(38, 0)"},
        {u"decimal(5)", "decimal(5)"},
        {u"nvarchar(MAX)", "nvarchar(max)"},
        {u"varbinary(8000)", "varbinary(8000)"},
        {u"nchar(4000)", "nchar(4000)"},
        {u"datetime2(0)", "datetime2(0)"},
        {u"float(53)", "float(53)"},
        {u"uniqueidentifier", "uniqueidentifier"},
        {u"", ""},
        {u"integer", ""},         // no such type
        {u"int(4)", ""},          // int takes nothing
        {u"char(max)", ""},       // only the var types take max
        {u"nvarchar(4001)", ""},  // past its length
        {u"varchar(0)", ""},
        {u"decimal(39, 2)", ""},  // past 38
        {u"decimal(5, 6)", ""},   // a scale past the precision
        {u"float(54)", ""},
        {u"time(8)", ""},
        {u"varchar(10", ""},
        {u"varchar(10, 2)", ""},
        {u" int", ""},
        {u"int; DROP TABLE t", ""},  // nothing past the type
        {u"nvarchar(-1)", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(ToUtf8(row.type));
        const Raised raised = RaisedBy([&] { SQL()->Cast(1, row.type); });
        if (row.written.empty()) {
            EXPECT_EQ(raised.number, 5);
            EXPECT_EQ(raised.description.rfind("Cast takes a SQL Server data type", 0), 0u);
            EXPECT_EQ(RaisedBy([&] { SQL()->Convert(row.type, 1); }).number, 5);
        } else {
            EXPECT_EQ(raised.number, 0) << raised.description;
            EXPECT_EQ(Sql(SQL()->Cast(1, row.type)), "CAST(1 AS " + row.written + ")");
        }
    }
}

TEST(ExpressionTest, ConvertTakesTheStylesSqlServerDocuments) {
    const auto f = O()->Field(u"Placed");
    for (const Value& style :
         {Value(0), Value(14), Value(20), Value(25), Value(101), Value(126), Value(131),
          Value(126.0), Value::Currency(1260000), Value::Byte(3)}) {
        EXPECT_EQ(RaisedBy([&] { SQL()->Convert(u"varchar(30)", f, style); }).number, 0);
    }
    for (const Value& style : {Value(-1), Value(15), Value(26), Value(99), Value(115), Value(122),
                               Value(132), Value(126.5), Value(100000)}) {
        EXPECT_EQ(RaisedBy([&] { SQL()->Convert(u"varchar(30)", f, style); }).description,
                  "Convert takes a style SQL Server documents: 0 to 14, 20 to 25, 100 to 114, "
                  "120, 121, 126 to 131 (126 for ISO 8601)");
    }
    EXPECT_EQ(RaisedBy([&] { SQL()->Convert(u"int", f, u"126"); }).number, 13);
    EXPECT_EQ(RaisedBy([&] { SQL()->Convert(u"int", f, Value::Null()); }).number, 94);
}

TEST(ExpressionTest, CompiledEveryValueIsAParameterAndTheStyleIsNot) {
    auto o = O();
    Ref<SqlRelation> q =
        o->Select({Size(o)->As(u"Size"),
                   SQL()->Convert(u"nvarchar(30)", o->Field(u"Placed"), 126)->As(u"P")})
            ->Where(o->Field(u"Qty")->Times(3)->Gt(SQL()->Cast(u"7", u"int")));
    EXPECT_EQ(Compiled(q, Placeholders::Numbered),
              "SELECT CASE WHEN o.Total > @p1 THEN @p2 WHEN o.Total > @p3 THEN @p4 ELSE @p5 END AS "
              "Size, CONVERT(nvarchar(30), o.Placed, 126) AS P FROM Orders o WHERE (o.Qty * @p6) > "
              "CAST(@p7 AS int)");
    EXPECT_EQ(Compiled(q, Placeholders::Positional),
              "SELECT CASE WHEN o.Total > ? THEN ? WHEN o.Total > ? THEN ? ELSE ? END AS Size, "
              "CONVERT(nvarchar(30), o.Placed, 126) AS P FROM Orders o WHERE (o.Qty * ?) > "
              "CAST(? AS int)");
    EXPECT_EQ(SQL()->Compile(q, Placeholders::Positional)->Count(), 7);
    EXPECT_EQ(Compiled(q, Placeholders::Inline),
              "SELECT CASE WHEN o.Total > 1000 THEN N'big' WHEN o.Total > 100 THEN N'mid' ELSE "
              "N'small' END AS Size, CONVERT(nvarchar(30), o.Placed, 126) AS P FROM Orders o "
              "WHERE (o.Qty * 3) > CAST(N'7' AS int)");
    // An alias has no place in an expression, wherever an original operation put it.
    EXPECT_EQ(Compiled(o->Field(u"A")->Gt(Amount(o)->As(u"X")), Placeholders::Numbered),
              "o.A > (o.Qty * o.Price)");
}

TEST(ExpressionTest, RefusalsAtTheCall) {
    auto o = O();
    auto f = o->Field(u"A");
    struct Row {
        std::string call;
        std::function<void()> make;
        std::int32_t number;
        std::string description;  // empty: any
    };
    const std::vector<Row> rows = {
        {"Plus(Null)", [&] { f->Plus(Value::Null()); }, 94, ""},
        {"Plus(Nothing)", [&] { f->Plus(nullptr); }, 91, ""},
        {"Plus(array)", [&] { f->Plus(ValueArray{1}); }, 13, ""},
        {"Plus(relation)", [&] { f->Plus(o); }, 5,
         "Plus takes values, fields and expressions, not relations"},
        {"Minus(condition)", [&] { f->Minus(f->Eq(1)); }, 5,
         "Minus takes values, fields and expressions, not conditions or orderings (Asc, Desc)"},
        {"Times(ordering)", [&] { f->Times(f->Desc()); }, 5, ""},
        {"Collate(bad)", [&] { f->Collate(u"Latin1 General"); }, 5,
         "Collate takes a collation's name: a letter, then letters, digits and _ "
         "(Latin1_General_CI_AI), at most 128 characters"},
        {"Collate(empty)", [&] { f->Collate(u""); }, 5, ""},
        {"Collate(digit first)", [&] { f->Collate(u"1252"); }, 5, ""},
        {"Collate twice", [&] { f->Collate(u"A")->Collate(u"B"); }, 5,
         "Collate is already set on this expression: give it one collation"},
        {"Case(Null)", [&] { SQL()->Case(Value::Null()); }, 94, ""},
        {"searched When(value)", [&] { SQL()->Case()->When(1, 2); }, 13, ""},
        {"searched When(field)", [&] { SQL()->Case()->When(f, 2); }, 13, ""},
        {"searched When(Nothing)", [&] { SQL()->Case()->When(nullptr, 2); }, 91, ""},
        {"simple When(Null)", [&] { SQL()->Case(f)->When(Value::Null(), 2); }, 94, ""},
        {"When(relation as result)", [&] { SQL()->Case(f)->When(1, o); }, 5,
         "When takes values, fields and expressions, not relations"},
        {"Else first", [&] { SQL()->Case()->Else(1); }, 5,
         "Else needs a When before it: a CASE has at least one When"},
        {"When after Else", [&] { SQL()->Case(f)->When(1, 2)->Else(3)->When(4, 5); }, 5,
         "When after Else: a CASE ends with its Else, so add every When before it"},
        {"Else twice", [&] { SQL()->Case(f)->When(1, 2)->Else(3)->Else(4); }, 5,
         "Else is already set on this CASE: a CASE has one Else"},
        {"When after As", [&] { SQL()->Case(f)->When(1, 2)->As(u"x"); }, 0, ""},
        {"Cast(Nothing)", [&] { SQL()->Cast(nullptr, u"int"); }, 91, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        const Raised raised = RaisedBy(row.make);
        EXPECT_EQ(raised.number, row.number) << raised.description;
        if (!row.description.empty()) {
            EXPECT_EQ(raised.description, row.description);
        }
    }
}

TEST(ExpressionTest, RefusalsWhereTheCaseIsWritten) {
    auto f = O()->Field(u"A");
    EXPECT_EQ(RaisedBy([&] { Sql(SQL()->Case()); }).description,
              "A CASE needs at least one When: SQL Server refuses CASE without WHEN (add "
              "When(test, result))");
    EXPECT_EQ(RaisedBy([&] { Sql(f->Eq(SQL()->Case(f))); }).number, 5);
    EXPECT_EQ(RaisedBy([&] {
                  Sql(SQL()->Case(f)->When(1, Value::Null())->Else(Value::Null()));
              }).description,
              "A CASE needs a result other than Null: SQL Server refuses a CASE whose every "
              "result is NULL");
}

TEST(ExpressionTest, CaseNestsTenDeepAndNoDeeper) {
    auto f = O()->Field(u"A");
    // Each kind of nesting SQL Server counts: in a result, in a test, through arithmetic and a
    // call, in the input.
    const std::vector<std::function<Ref<kestrel::SqlCase>(Ref<kestrel::SqlCase>)>> nestings = {
        [&](Ref<kestrel::SqlCase> inner) { return SQL()->Case()->When(f->Eq(1), inner); },
        [&](Ref<kestrel::SqlCase> inner) { return SQL()->Case()->When(inner->Gt(1), 2); },
        [&](Ref<kestrel::SqlCase> inner) {
            return SQL()->Case(f)->When(1, SQL()->Func(u"ABS", Value(inner->Plus(1))));
        },
        [&](Ref<kestrel::SqlCase> inner) { return SQL()->Case(inner)->When(1, 2); },
        [&](Ref<kestrel::SqlCase> inner) {
            return SQL()->Case(f)->When(1, 2)->Else(SQL()->Cast(inner, u"int"));
        },
    };
    for (std::size_t kind = 0; kind < nestings.size(); ++kind) {
        SCOPED_TRACE(kind);
        Ref<kestrel::SqlCase> c = SQL()->Case(f)->When(1, 2);
        for (int level = 2; level <= kestrel::SqlCase::kDeepestNesting; ++level) {
            c = nestings[kind](c);
        }
        EXPECT_EQ(RaisedBy([&] { Sql(c); }).number, 0);
        const Raised raised = RaisedBy([&] { nestings[kind](c); });
        EXPECT_EQ(raised.number, 5);
        EXPECT_EQ(raised.description.rfind("A CASE nests at most 10 CASE expressions deep", 0), 0u);
        // Side by side is no nesting.
        EXPECT_EQ(RaisedBy([&] { Sql(c->Plus(c)->Minus(SQL()->Cast(c, u"int"))); }).number, 0);
    }
}

TEST(ExpressionTest, DeepChainsRenderCompileAndAreReleased) {
    auto f = O()->Field(u"A");
    Ref<SqlField> chain = f;
    for (int i = 0; i < kDepth; ++i) {
        chain = chain->Plus(1);
    }
    const std::string text = Sql(chain);
    EXPECT_EQ(text.size(), kDepth * std::string("( + 1)").size() + 3);
    EXPECT_EQ(text.substr(kDepth - 2, 12), "((o.A + 1) +");
    Ref<SqlStatement> compiled = SQL()->Compile(chain, Placeholders::Numbered);
    EXPECT_EQ(compiled->Count(), 1);  // one value, met again: one parameter

    // CAST and COLLATE nest as deep as arithmetic does.
    Ref<SqlField> casts = f;
    for (int i = 0; i < kDepth; ++i) {
        casts = i % 2 == 0 ? SQL()->Cast(casts, u"int") : casts->Collate(u"Latin1_General_CI_AI");
    }
    const std::string castText = Sql(casts);
    EXPECT_EQ(castText.substr(0, 10), "CAST(CAST(");
    EXPECT_TRUE(castText.ends_with(" AS int) COLLATE Latin1_General_CI_AI"));
    EXPECT_EQ(SQL()->Compile(casts, Placeholders::Positional)->Count(), 0);

    Ref<kestrel::SqlCase> branches = SQL()->Case(f);
    for (int i = 0; i < kDepth; ++i) {
        branches = branches->When(i, f->Times(i));
    }
    const std::string cases = Sql(branches->Else(0));
    EXPECT_EQ(cases.substr(0, 32), "CASE o.A WHEN 0 THEN (o.A * 0) W");
    EXPECT_EQ(cases.substr(cases.size() - 11), " ELSE 0 END");
    EXPECT_EQ(SQL()->Compile(branches, Placeholders::Inline)->Count(), 0);
    chain = nullptr;
    branches = nullptr;
}

}  // namespace
}  // namespace kestrel::testing
