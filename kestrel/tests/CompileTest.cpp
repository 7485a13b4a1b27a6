#include <cmath>
#include <limits>

#include "SqlTestSupport.h"
#include "kestrel/entry/SqlUtils.h"
#include "kestrel/model/Collection.h"
#include "kestrel/model/OleDate.h"
#include "kestrel/model/TypeName.h"
#include "kestrel/model/ValueArray.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel::testing {
namespace {

// A value as its type and the literal ToSql writes for it: «Long 100», «String 'open'».
std::string Described(const Value& value) {
    return ToUtf8(TypeName(value)) + " " + Sql(SqlUtils::NewLiteral(value));
}

std::vector<std::string> Described(const std::vector<Value>& values) {
    std::vector<std::string> described;
    for (const Value& value : values) {
        described.push_back(Described(value));
    }
    return described;
}

Ref<SqlStatement> Compiled(const Ref<Object>& element,
                           Placeholders style = Placeholders::Positional) {
    return SQL()->Compile(As<SqlElement>(element), style);
}

// The compiled text with each "?" replaced by its value's literal: what ToSql writes, when no
// value is a Unicode literal (whose parameter is plain text).
std::string Inlined(const SqlStatement& statement) {
    const std::string text = ToUtf8(statement.Text());
    std::string inlined;
    std::size_t next = 0;
    for (const char c : text) {
        if (c == '?') {
            inlined += Sql(SqlUtils::NewLiteral(statement.Values().at(next++)));
        } else {
            inlined += c;
        }
    }
    EXPECT_EQ(next, statement.Values().size());
    return inlined;
}

// The k-th "?" written as "@pk".
std::string Numbered(const std::string& positional) {
    std::string numbered;
    int placed = 0;
    for (const char c : positional) {
        if (c == '?') {
            numbered += "@p" + std::to_string(++placed);
        } else {
            numbered += c;
        }
    }
    return numbered;
}

Value DateOf(int year, unsigned month, unsigned day) {
    return Value::Date(OleDateFromParts({year, month, day, 0, 0, 0}));
}

struct CompileCase {
    std::string built;
    std::function<Ref<Object>()> build;
    std::string text;  // with "?" placeholders
    std::vector<std::string> values;
    bool inlinesToSql = true;  // false where a Unicode literal stands
};

TEST(CompileTest, ValuesBecomeParametersAndEverythingElseStaysInTheText) {
    const CompileCase cases[] = {
        {"the worked example",
         [] {
             auto o = O();
             return Ref<Object>(
                 o->Where(o->Field(u"Status")->Eq(u"open")->And(o->Field(u"Total")->Gt(100))));
         },
         "SELECT * FROM Orders o WHERE o.Status = ? AND o.Total > ?",
         {"String 'open'", "Long 100"}},
        {"every kind of value keeps its type",
         [] {
             auto o = O();
             return Ref<Object>(o->Field(u"A")->In(
                 {std::int16_t{1}, Value::Byte(2), 2.5, Value::Single(0.5f), Value::Currency(15000),
                  Value::Decimal({0, 5, 3, false}), true, DateOf(2024, 4, 1), Value::Empty()}));
         },
         "o.A IN (?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {"Integer 1", "Byte 2", "Double 2.5", "Single 0.5", "Currency 1.5", "Decimal 0.005",
          "Boolean true", "Date '2024-01-04 00:00'", "String ''"},
         false},
        {"Null keeps IS NULL and IS NOT NULL, and NULL in a list",
         [] {
             auto o = O();
             return Ref<Object>(o->Field(u"ShippedOn")
                                    ->Eq(Value::Null())
                                    ->And(o->Field(u"PaidOn")->NotEq(Value::Null()))
                                    ->And(o->Field(u"Status")->In({1, Value::Null()})));
         },
         "o.ShippedOn IS NULL AND o.PaidOn IS NOT NULL AND o.Status IN (?, NULL)",
         {"Long 1"}},
        {"empty IN lists keep their constant conditions",
         [] {
             auto o = O();
             return Ref<Object>(o->Field(u"A")->In({})->Or(o->Field(u"B")->NotIn({})));
         },
         "(1 = 0 OR 1 = 1)",
         {}},
        {"a LIKE pattern after its translation, a number as text",
         [] {
             auto c = C();
             return Ref<Object>(
                 c->Field(u"Name")->Like(u"Sm*")->And(c->Field(u"Code")->NotLike(5)));
         },
         "c.Name LIKE ? AND c.Code NOT LIKE ?",
         {"String 'Sm%'", "String '5'"}},
        {"function names, keywords and raw select texts stay; arguments go",
         [] {
             auto o = O();
             auto c = C();
             return Ref<Object>(o->Select(
                 {u"TOP 5 o.Id", SQL()->Func(u"ISNULL", ValueArray{o->Field(u"Qty"), 0})->As(u"q"),
                  SQL()->Concat(ValueArray{c->Field(u"First"), u" "})}));
         },
         "SELECT TOP 5 o.Id, ISNULL(o.Qty, ?) AS q, (CONVERT(nvarchar(max), c.First)+"
         "CONVERT(nvarchar(max), ?)) FROM Orders o",
         {"Long 0", "String ' '"}},
        {"a subquery's values in their place in the text",
         [] {
             auto o = O();
             auto c = C();
             auto vip = c->Select({c->Field(u"Id")})->Where(c->Field(u"Tier")->Eq(3))->As(u"v");
             return Ref<Object>(o->Join(vip, LeftJoin)
                                    ->On(o->Field(u"CustomerId")->Eq(vip->Field(u"Id")))
                                    ->Where(o->Field(u"Total")->Gte(10)));
         },
         "SELECT * FROM (Orders o LEFT JOIN (SELECT c.Id FROM Customers c WHERE c.Tier = ?) v "
         "ON o.CustomerId = v.Id) WHERE o.Total >= ?",
         {"Long 3", "Long 10"}},
        {"a Unicode literal is a text parameter, in a comparison, a list and a pattern",
         [] {
             auto c = C();
             return Ref<Object>(c->Field(u"Name")
                                    ->Eq(SQL()->Unicode(u"Zoë"))
                                    ->And(c->Field(u"City")->In({SQL()->Unicode(u"Łódź"), u"x"}))
                                    ->And(c->Field(u"Nick")->Like(SQL()->Unicode(u"O'*"))));
         },
         "c.Name = ? AND c.City IN (?, ?) AND c.Nick LIKE ?",
         {"String 'Zoë'", "String 'Łódź'", "String 'x'", "String 'O''%'"},
         false},
        {"a client's element is written as it is",
         [] {
             class Raw final : public SqlElement {
                 Text ToSql() override { return u"UPPER('x')"; }
             };
             return Ref<Object>(O()->Field(u"A")->In({1, Value(MakeRef<Raw>())}));
         },
         "o.A IN (?, UPPER('x'))",
         {"Long 1"}},
    };
    for (const CompileCase& c : cases) {
        SCOPED_TRACE(c.built);
        const Ref<Object> built = c.build();
        const std::string plain = Sql(built);
        const Ref<SqlStatement> positional = Compiled(built);
        EXPECT_EQ(ToUtf8(positional->Text()), c.text);
        EXPECT_EQ(Described(positional->Values()), c.values);
        EXPECT_EQ(positional->Count(), static_cast<std::int32_t>(c.values.size()));
        const Ref<SqlStatement> numbered = Compiled(built, Placeholders::Numbered);
        EXPECT_EQ(ToUtf8(numbered->Text()), Numbered(c.text));
        EXPECT_EQ(Described(numbered->Values()), c.values);
        if (c.inlinesToSql) {
            EXPECT_EQ(Inlined(*positional), plain);
        }
        // Inline, the same statement with each value's inline literal where its "?" stands.
        const Ref<SqlStatement> inlined = Compiled(built, Placeholders::Inline);
        std::string expected;
        std::size_t next = 0;
        for (const char character : ToUtf8(positional->Text())) {
            expected += character != '?'
                            ? std::string(1, character)
                            : ToUtf8(Compiled(SqlUtils::NewLiteral(positional->Values().at(next++)),
                                              Placeholders::Inline)
                                         ->Text());
        }
        EXPECT_EQ(ToUtf8(inlined->Text()), expected);
        EXPECT_EQ(inlined->Count(), 0);
        // Compiling changes nothing: the plain text is as it was.
        EXPECT_EQ(Sql(built), plain);
    }
}

TEST(CompileTest, UnicodeLiteralsAndQuotedNamesInPlainText) {
    ExpectCases({
        {"Unicode literal", [] { return Ref<Object>(SQL()->Unicode(u"Zoë")); }, Renders("N'Zoë'")},
        {"quotes doubled", [] { return Ref<Object>(SQL()->Unicode(u"O'Brien")); },
         Renders("N'O''Brien'")},
        {"a pattern keeps its N",
         [] { return Ref<Object>(C()->Field(u"Name")->NotLike(SQL()->Unicode(u"*ë*"))); },
         Renders("c.Name NOT LIKE N'%ë%'")},
        {"a table of a quoted name",
         [] { return Ref<Object>(SQL()->Table(SQL()->QuoteName(u"Order Details"))->As(u"od")); },
         Renders("[Order Details] od")},
    });
    const std::pair<std::u16string, std::string> names[] = {
        {u"Order Details", "[Order Details]"},
        {u"a]b]]", "[a]]b]]]]]"},
        {u"", "[]"},
        {u"[x]", "[[x]]]"},
        {std::u16string(128, u'n'), "[" + std::string(128, 'n') + "]"},
    };
    for (const auto& [name, quoted] : names) {
        EXPECT_EQ(ToUtf8(SQL()->QuoteName(name)), quoted);
    }
}

TEST(CompileTest, Refusals) {
    const auto o = O();
    const struct {
        std::string call;
        std::function<void()> run;
        std::int32_t number;
        std::string description;
    } cases[] = {
        {"a style of its own", [&] { Compiled(o, static_cast<Placeholders>(3)); }, 5,
         "Compile: the style is 0 for ?, 1 for @p1, @p2, ... or 2 for the values written inline "
         "(got 3)"},
        {"a negative style", [&] { Compiled(o, static_cast<Placeholders>(-1)); }, 5,
         "Compile: the style is 0 for ?, 1 for @p1, @p2, ... or 2 for the values written inline "
         "(got -1)"},
        {"no element", [&] { SQL()->Compile(nullptr); }, 91, "Object variable not set"},
        {"an array value, as ToSql refuses it",
         [&] { Compiled(o->Field(u"A")->Eq(ValueArray{1})); }, 13, "Type mismatch"},
        {"a number with no literal",
         [&] { Compiled(o->Field(u"A")->In({std::numeric_limits<double>::quiet_NaN()})); }, 6,
         "Overflow"},
        {"a date with no literal", [&] { Compiled(o->Field(u"A")->Eq(Value::Date(1e7))); }, 6,
         "Overflow"},
        {"an object in a list",
         [&] {
             Compiled(o->Field(u"A")->In({1, Value(NewCollection())}));
         },
         5, "v must be a value, not an object (got a 'Collection')"},
        {"a name too long to quote", [&] { SQL()->QuoteName(std::u16string(129, u'n')); }, 5,
         "QuoteName: a name has at most 128 characters (got 129)"},
        {"a pattern of another element", [&] { o->Field(u"A")->Like(o->Field(u"B")); }, 5,
         "Unexpected condition argument of type 'SqlFieldImpl'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const Raised raised = RaisedBy(c.run);
        EXPECT_EQ(raised.number, c.number);
        EXPECT_EQ(raised.description, c.description);
    }
}

TEST(CompileTest, InlineValuesAreLiteralsTheServerReadsAlike) {
    // Inline, a text is Unicode as its parameter is, a Boolean is a bit and a date is read the
    // same under every language setting, to the second; numbers are written as ToSql writes
    // them.
    auto o = O();
    const Value placed = Value::Date(OleDateFromParts({2024, 4, 1, 13, 5, 9}));
    const Ref<SqlStatement> inlined =
        Compiled(o->Field(u"A")->In({true, false, placed, 2.5, u"O'B", Value::Empty(),
                                     Value::Null(), Value(SQL()->Unicode(u"Zo\u00eb"))}),
                 Placeholders::Inline);
    EXPECT_EQ(ToUtf8(inlined->Text()),
              "o.A IN (CAST(1 AS bit), CAST(0 AS bit), CONVERT(datetime2, '2024-04-01T13:05:09', "
              "126), 2.5, N'O''B', N'', NULL, N'Zo\u00eb')");
    EXPECT_EQ(inlined->Count(), 0);
}

TEST(CompileTest, AValueMetAgainIsTheSameParameter) {
    // One expression holding a value, in the select list and in GROUP BY: numbered, both are
    // @p1, so the server sees the same expression.
    auto o = O();
    auto year = SQL()->Func(u"DATEFROMPARTS", ValueArray{o->Field(u"Y"), 1, 2024});
    auto grouped = o->Select({year->As(u"d")})->GroupBy({year});
    const Ref<SqlStatement> numbered = Compiled(grouped, Placeholders::Numbered);
    EXPECT_EQ(ToUtf8(numbered->Text()),
              "SELECT DATEFROMPARTS(o.Y, @p1, @p2) AS d FROM Orders o GROUP BY "
              "DATEFROMPARTS(o.Y, @p1, @p2)");
    EXPECT_EQ(Described(numbered->Values()), (std::vector<std::string>{"Long 1", "Long 2024"}));
    // Positional, two "?" are two parameters, which never match: a value within a GROUP BY item
    // is written inline wherever it stands; a shared value elsewhere is a "?" each time.
    const Ref<SqlStatement> positional =
        Compiled(grouped->Where(year->Gt(Value::Date(45000)))->Having(year->NotEq(u"x")));
    EXPECT_EQ(ToUtf8(positional->Text()),
              "SELECT DATEFROMPARTS(o.Y, 1, 2024) AS d FROM Orders o WHERE DATEFROMPARTS(o.Y, 1, "
              "2024) > ? GROUP BY DATEFROMPARTS(o.Y, 1, 2024) HAVING DATEFROMPARTS(o.Y, 1, 2024) "
              "!= ?");
    EXPECT_EQ(positional->Count(), 2);
    // The same expression built twice from equal values is still the same expression to the
    // server: equal values (kind and content) are one parameter, or inline alike.
    auto again = SQL()->Func(u"DATEFROMPARTS", ValueArray{o->Field(u"Y"), 1, 2024});
    auto builtApart = o->Select({again->As(u"d")})->GroupBy({year});
    EXPECT_EQ(ToUtf8(Compiled(builtApart, Placeholders::Numbered)->Text()),
              ToUtf8(numbered->Text()));
    EXPECT_EQ(ToUtf8(Compiled(builtApart)->Text()),
              "SELECT DATEFROMPARTS(o.Y, 1, 2024) AS d FROM Orders o GROUP BY "
              "DATEFROMPARTS(o.Y, 1, 2024)");
    // However deep a value stands in the item (a condition's, a subquery's), and in a DISTINCT
    // query's ORDER BY item too.
    auto flag = SQL()->Func(u"IIF", ValueArray{o->Field(u"A")->Gt(5), 1, 0});
    EXPECT_EQ(ToUtf8(Compiled(o->Select({flag})->GroupBy({flag}))->Text()),
              "SELECT IIF(o.A > 5, 1, 0) FROM Orders o GROUP BY IIF(o.A > 5, 1, 0)");
    auto inner = SQL()->Func(u"", ValueArray{SQL()->Table(u"T")->Select(
                                      {SQL()->Func(u"UPPER", ValueArray{SQL()->Unicode(u"z")})})});
    auto ordered = o->Select({u"Id", inner})->OrderBy({inner->Asc()})->Distinct();
    EXPECT_EQ(ToUtf8(Compiled(ordered)->Text()),
              "SELECT DISTINCT Id, ((SELECT UPPER(N'z') FROM T)) FROM Orders o ORDER BY ((SELECT "
              "UPPER(N'z') FROM T)) ASC");
    auto twice = o->Field(u"A")->Eq(5)->And(o->Field(u"B")->Eq(5));
    const Ref<SqlStatement> apart = Compiled(twice, Placeholders::Numbered);
    EXPECT_EQ(ToUtf8(apart->Text()), "o.A = @p1 AND o.B = @p1");
    EXPECT_EQ(Described(apart->Values()), (std::vector<std::string>{"Long 5"}));
    // Equal in content but of other kinds, they are parameters of their own types.
    auto kinds = o->Field(u"A")->Eq(Value::Integer(5))->And(o->Field(u"B")->Eq(5));
    EXPECT_EQ(ToUtf8(Compiled(kinds, Placeholders::Numbered)->Text()), "o.A = @p1 AND o.B = @p2");
    // A shared value counts once toward the parameters a request carries.
    Ref<SqlCondition> chain = twice;
    for (int i = 0; i < 3000; ++i) {
        chain = chain->And(twice);
    }
    EXPECT_EQ(Compiled(chain, Placeholders::Numbered)->Count(), 1);
    EXPECT_EQ(RaisedBy([&] { Compiled(chain); }).number, 5);
}

// Every link holds the previous link twice, so the text doubles with each link.
Ref<SqlCondition> Doubled(int links) {
    Ref<SqlCondition> top = SQL()->Table(u"T")->Field(u"A")->Eq(u"x");
    for (int i = 0; i < links; ++i) {
        top = top->And(top);
    }
    return top;
}

TEST(CompileTest, LongAndDeepTreesKeepTheirValuesInOrder) {
    // Deeper than the writer nests: most values are written from the writer's queue. As many
    // values as a request carries, and one more: through sp_executesql ("@pN") 2,098 of SQL
    // Server's 2,100, a "?" command the provider may prepare with sp_prepexec 2,097.
    const auto field = SQL()->Table(u"T")->Field(u"A");
    Ref<SqlCondition> chain = field->Eq(0);
    for (int i = 1; i < 2098; ++i) {
        chain = chain->And(field->Eq(i));
    }
    const Ref<SqlStatement> most = Compiled(chain, Placeholders::Numbered);
    ASSERT_EQ(most->Count(), 2098);
    for (int i = 0; i < 2098; ++i) {
        ASSERT_EQ(most->Values()[i].IntegerValue(), i);
    }
    EXPECT_TRUE(ToUtf8(most->Text()).ends_with("T.A = @p2097 AND T.A = @p2098"));
    const std::string tail =
        ": this statement needs more. Split it (an insert's rows with "
        "SQL.Batches), or compile it with style 2 (values written inline) "
        "for trusted values";
    Raised raised = RaisedBy([&] { Compiled(chain, Placeholders::Positional); });
    EXPECT_EQ(raised.number, 5);
    EXPECT_EQ(raised.description,
              "SQL Server takes at most 2100 parameters in one request, and a command with \"?\" "
              "sent by the provider (sp_prepexec, which takes three of them) carries at most 2097" +
                  tail);
    chain = chain->And(field->Eq(2098));
    raised = RaisedBy([&] { Compiled(chain, Placeholders::Numbered); });
    EXPECT_EQ(raised.number, 5);
    EXPECT_EQ(raised.description,
              "SQL Server takes at most 2100 parameters in one request, and sp_executesql (whose "
              "statement and parameter list take two of them) carries at most 2098" +
                  tail);
    // Inline there is no such limit, and a tree of any depth compiles.
    for (int i = 2099; i < 100000; ++i) {
        chain = chain->And(field->Eq(i));
    }
    const Ref<SqlStatement> deep = Compiled(chain, Placeholders::Inline);
    EXPECT_EQ(deep->Count(), 0);
    EXPECT_EQ(ToUtf8(deep->Text()), Sql(chain));
    // Derived tables within derived tables, each written for its place as a source: the
    // statement is the outermost query, without its alias.
    Ref<SqlRelation> nested = SQL()->Table(u"T");
    for (int i = 0; i < 100000; ++i) {
        nested = nested->Select({u"*"})->As(u"q");
    }
    const std::string derived = ToUtf8(Compiled(nested, Placeholders::Numbered)->Text());
    EXPECT_EQ(derived.size(), 14 + 99999 * 18 + 1);
    EXPECT_TRUE(derived.starts_with("SELECT * FROM (SELECT * FROM (SELECT"));
    EXPECT_NE(derived.find("(SELECT * FROM (SELECT * FROM T) q) q) q"), std::string::npos);
    EXPECT_TRUE(derived.ends_with(") q) q"));

    // Shared parts, written as the writer writes them and once it has measured the whole first.
    const Ref<SqlCondition> doubled = Doubled(6);
    const std::string plain = Sql(doubled);
    for (const std::size_t measuring : {SqlWriter::kRepeatedBeforeMeasuring, std::size_t{0}}) {
        for (const Placeholders style : {Placeholders::Positional, Placeholders::Numbered}) {
            std::vector<Value> values;
            const std::string text = ToUtf8(
                SqlWriter::Compile(*doubled, style, values, SqlWriter::kLongestText, measuring));
            // One value met 64 times: a "?" and its value each time, or one "@p1".
            const bool positional = style == Placeholders::Positional;
            ASSERT_EQ(values.size(), positional ? 64U : 1U);
            std::string expected = ToUtf8(Compiled(doubled)->Text());
            if (!positional) {
                for (std::size_t at = expected.find('?'); at != std::string::npos;
                     at = expected.find('?', at)) {
                    expected.replace(at, 1, "@p1");
                }
            }
            EXPECT_EQ(text, expected);
            // Within a limit of its own length, and not one character less.
            std::vector<Value> again;
            EXPECT_EQ(RaisedBy([&] {
                          SqlWriter::Compile(*doubled, style, again, text.size(), measuring);
                      }).number,
                      0);
            EXPECT_EQ(RaisedBy([&] {
                          SqlWriter::Compile(*doubled, style, again, text.size() - 1, measuring);
                      }).number,
                      7);
        }
    }
    EXPECT_EQ(Inlined(*Compiled(doubled)), plain);
}

}  // namespace
}  // namespace kestrel::testing
