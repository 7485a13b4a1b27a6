#include <string>

#include "SqlTestSupport.h"
#include "kestrel/entry/SqlStatement.h"
#include "kestrel/model/Collection.h"
#include "kestrel/model/OleDate.h"

namespace kestrel::testing {
namespace {

Ref<SqlRelation> X() {
    return SQL()->Table(u"Orders")->As(u"x");
}

// «SELECT AVG(x.Total) FROM Orders x»: the query of the manual's examples.
Ref<SqlRelation> Average() {
    auto x = X();
    return x->Select({SQL()->Func(u"AVG", x->Field(u"Total"))});
}

Ref<SqlRelation> CustomerIds() {
    auto c = C();
    return c->Select({c->Field(u"Id")});
}

Value June(int day) {
    return Value::Date(OleDateFromParts({2024, 6, static_cast<unsigned>(day), 0, 0, 0}));
}

TEST(QueryValuesTest, TheWordsWriteExactly) {
    ExpectCases({
        {"COUNT(*)", [] { return SQL()->Func(u"COUNT", SQL()->Star()); }, Renders("COUNT(*)")},
        {"COUNT(*) in a select list, aliased",
         [] { return O()->Select({SQL()->Func(u"COUNT", SQL()->Star())->As(u"n")}); },
         Renders("SELECT COUNT(*) AS n FROM Orders o")},
        {"DATEADD with a date part",
         [] {
             return SQL()->Func(u"DATEADD",
                                ValueArray{SQL()->DatePart(u"day"), 7, O()->Field(u"Placed")});
         },
         Renders("DATEADD(day, 7, o.Placed)")},
        {"a date part in any case, written as given",
         [] {
             return SQL()->Func(u"DATEDIFF", ValueArray{SQL()->DatePart(u"ISO_WEEK"),
                                                        O()->Field(u"Placed"), June(1)});
         },
         Renders("DATEDIFF(ISO_WEEK, o.Placed, '2024-01-06 00:00')")},
        {"a subquery compared", [] { return O()->Field(u"Total")->Gt(SQL()->Subquery(Average())); },
         Renders("o.Total > (SELECT AVG(x.Total) FROM Orders x)")},
        {"a subquery in a select list with As",
         [] {
             auto o = O();
             return o->Select({o->Field(u"Id"), SQL()->Subquery(Average())->As(u"Avg")});
         },
         Renders("SELECT o.Id, (SELECT AVG(x.Total) FROM Orders x) AS Avg FROM Orders o")},
        {"a subquery of an aliased query, without its alias",
         [] { return SQL()->Subquery(CustomerIds()->As(u"v"))->Eq(1); },
         Renders("(SELECT c.Id FROM Customers c) = 1")},
        {"an ordered subquery with TOP",
         [] {
             auto x = X();
             return SQL()->Subquery(
                 x->Select({x->Field(u"Total")})->OrderBy({x->Field(u"Placed")->Desc()})->Top(1));
         },
         Renders("(SELECT TOP (1) x.Total FROM Orders x ORDER BY x.Placed DESC)")},
        {"a subquery as a function's argument and in ORDER BY",
         [] {
             auto o = O();
             return o->Select({o->Field(u"Id")})
                 ->OrderBy({SQL()->Func(u"ABS", SQL()->Subquery(Average()))});
         },
         Renders("SELECT o.Id FROM Orders o ORDER BY ABS((SELECT AVG(x.Total) FROM Orders x))")},
        {"InQuery", [] { return O()->Field(u"CustomerId")->InQuery(CustomerIds()); },
         Renders("o.CustomerId IN (SELECT c.Id FROM Customers c)")},
        {"NotInQuery of an aliased field",
         [] { return O()->Field(u"CustomerId")->As(u"k")->NotInQuery(CustomerIds()); },
         Renders("o.CustomerId NOT IN (SELECT c.Id FROM Customers c)")},
        {"an empty argument list", [] { return SQL()->Func(u"SCOPE_IDENTITY", ValueArray{}); },
         Renders("SCOPE_IDENTITY()")},
        {"a SELECT without FROM",
         [] { return SQL()->Select({SQL()->Func(u"SCOPE_IDENTITY", ValueArray{})->As(u"Id")}); },
         Renders("SELECT SCOPE_IDENTITY() AS Id")},
        {"a SELECT without FROM, with WHERE and TOP, as a derived table",
         [] {
             auto one = SQL()->Select({SQL()->Raw(u"1")->As(u"n")})->Top(1)->As(u"t");
             one->Where(SQL()->Raw(u"2")->Gt(1));
             return O()->CrossJoin(one)->Select({one->Field(u"n")});
         },
         Renders("SELECT t.n FROM (Orders o CROSS JOIN (SELECT TOP (1) 1 AS n WHERE 2 > 1) t)")},
        {"SELECTs without FROM united",
         [] { return SQL()->Select({SQL()->Raw(u"1")})->Union(SQL()->Select({SQL()->Raw(u"2")})); },
         Renders("((SELECT 1) UNION (SELECT 2))")},
        {"Raw with a field and a date",
         [] {
             return SQL()->Raw(u"DATEDIFF(day, ?, ?)", ValueArray{O()->Field(u"Placed"), June(3)});
         },
         Renders("DATEDIFF(day, o.Placed, '2024-03-06 00:00')")},
        {"Raw: ?? is a question mark, a text value quoted",
         [] {
             return SQL()->Raw(
                 u"? + '?"
                 u"?'",
                 u"it's");
         },
         Renders("'it''s' + '?'")},
        {"Raw: an aliased field without its alias, a query in its parentheses, Null",
         [] {
             return SQL()
                 ->Raw(u"COALESCE(?, ?, ?)",
                       ValueArray{O()->Field(u"Total")->As(u"t"), Average(), Value::Null()})
                 ->As(u"v");
         },
         Renders("COALESCE(o.Total, (SELECT AVG(x.Total) FROM Orders x), NULL) AS v")},
        {"ordered by an aliased subquery and Raw text, without their aliases",
         [] {
             auto o = O();
             return o->Select({o->Field(u"Id")})
                 ->OrderBy({SQL()->Raw(u"ABS(?)", o->Field(u"Total"))->As(u"a")->Desc(),
                            SQL()->Subquery(Average())->As(u"v")});
         },
         Renders("SELECT o.Id FROM Orders o ORDER BY ABS(o.Total) DESC, (SELECT AVG(x.Total) FROM "
                 "Orders x)")},
        {"Raw compared, no markers",
         [] { return SQL()->Raw(u"SYSDATETIME()")->Gt(O()->Field(u"Due")); },
         Renders("SYSDATETIME() > o.Due")},
    });
}

// What each refusal says, raised at the call that shows the fault.
TEST(QueryValuesTest, RefusalsAtTheCall) {
    struct Refusal {
        std::string built;
        std::function<void()> call;
        std::int32_t number;
        std::string description;
    };
    const std::string star =
        "SQL.Star stands only as the one argument of a function call: write COUNT(*) as "
        "SQL.Func(\"COUNT\", SQL.Star)";
    const std::string datePart =
        "A date part (SQL.DatePart) stands only as an argument of a function call, as in "
        "SQL.Func(\"DATEADD\", Array(SQL.DatePart(\"day\"), 7, o(\"Placed\")))";
    const std::string oneItem =
        " takes a query of one select item: SQL Server refuses a subquery "
        "of more than one column as a value";
    const Refusal refusals[] = {
        {"Star among other arguments",
         [] {
             SQL()->Func(u"COUNT", ValueArray{SQL()->Star(), 1});
         },
         5, star},
        {"Star with Distinct", [] { SQL()->Func(u"COUNT", SQL()->Star(), true); }, 5,
         "SQL.Star takes no Distinct: SQL Server refuses COUNT(DISTINCT *) (count the distinct "
         "values of a column instead)"},
        {"Star compared", [] { O()->Field(u"A")->Eq(SQL()->Star()); }, 5, star},
        {"Star in a select list", [] { O()->Select({SQL()->Star()}); }, 5, star},
        {"Star in IN",
         [] {
             O()->Field(u"A")->In({1, SQL()->Star()});
         },
         5, star},
        {"Star in Concat", [] { SQL()->Concat(SQL()->Star()); }, 5, star},
        {"a date part as a BETWEEN bound",
         [] { O()->Field(u"A")->Between(SQL()->DatePart(u"day"), 2); }, 5, datePart},
        {"a date part in SQL.Select", [] { SQL()->Select({SQL()->DatePart(u"dd")}); }, 5, datePart},
        {"an unknown date part", [] { SQL()->DatePart(u"fortnight"); }, 5,
         "DatePart takes one of SQL Server's date parts (year, quarter, month, dayofyear, day, "
         "week, weekday, hour, minute, second, millisecond, microsecond, nanosecond, tzoffset, "
         "iso_week or an abbreviation of one), not 'fortnight'"},
        {"a date part with a space", [] { SQL()->DatePart(u"day "); }, 5,
         "DatePart takes one of SQL Server's date parts (year, quarter, month, dayofyear, day, "
         "week, weekday, hour, minute, second, millisecond, microsecond, nanosecond, tzoffset, "
         "iso_week or an abbreviation of one), not 'day '"},
        {"a subquery of two items",
         [] {
             auto c = C();
             SQL()->Subquery(c->Select({c->Field(u"Id"), c->Field(u"Name")}));
         },
         5, "Subquery" + oneItem},
        {"a subquery of no item that writes", [] { SQL()->Subquery(C()->Select({u""})); }, 5,
         "Subquery" + oneItem},
        {"a subquery of *", [] { SQL()->Subquery(C()->Where(nullptr)); }, 5,
         "Subquery takes a query of one select item, not *: Select the one column"},
        {"a subquery of a table", [] { SQL()->Subquery(C()); }, 5,
         "Subquery takes a query of one select item (Select one column): a table, join or set "
         "operation is no value; select the column from it"},
        {"a subquery of a union", [] { SQL()->Subquery(CustomerIds()->Union(CustomerIds())); }, 5,
         "Subquery takes a query of one select item (Select one column): a table, join or set "
         "operation is no value; select the column from it"},
        {"a subquery ordered without TOP",
         [] { SQL()->Subquery(CustomerIds()->OrderBy({C()->Field(u"Id")})); }, 5,
         "ORDER BY in a subquery, derived table, IN list or set operation needs TOP or Offset: "
         "SQL Server refuses it"},
        {"a subquery of Nothing", [] { SQL()->Subquery(nullptr); }, 91, "Object variable not set"},
        {"InQuery of two items",
         [] {
             auto c = C();
             O()->Field(u"A")->InQuery(c->Select({c->Field(u"Id"), c->Field(u"Name")}));
         },
         5, "InQuery" + oneItem},
        {"NotInQuery of a table", [] { O()->Field(u"A")->NotInQuery(C()); }, 5,
         "NotInQuery takes a query of one select item (Select one column): a table, join or set "
         "operation is no value; select the column from it"},
        {"SQL.Select of nothing", [] { SQL()->Select({}); }, 5,
         "A select list needs at least one field: Select was given none that writes any"},
        {"SQL.Select of *", [] { SQL()->Select({u"*"}); }, 5,
         "A SELECT without FROM selects values, not *: Select them"},
        {"GroupBy on a SELECT without FROM",
         [] { SQL()->Select({SQL()->Raw(u"1")})->GroupBy({SQL()->Raw(u"1")}); }, 5,
         "GroupBy needs a FROM: a SELECT without FROM (SQL.Select) has no rows to group"},
        {"Raw with fewer values than markers", [] { SQL()->Raw(u"? + ?", 1); }, 5,
         "Raw's text has 2 markers (?) for 1 values: give one value for each ?, and write ?? for "
         "a question mark"},
        {"Raw with a value and no marker", [] { SQL()->Raw(u"a ?? b", 1); }, 5,
         "Raw's text has 0 markers (?) for 1 values: give one value for each ?, and write ?? for "
         "a question mark"},
        {"Raw of a blank text", [] { SQL()->Raw(u" \t"); }, 5,
         "Raw needs a text of SQL: it was given none"},
        {"Raw with an object that is no element",
         [] { SQL()->Raw(u"?", ValueArray{Value(NewCollection())}); }, 13, "Type mismatch"},
        {"Raw with Nothing", [] { SQL()->Raw(u"?", ValueArray{Value(Ref<Object>())}); }, 91,
         "Object variable not set"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.built);
        const Raised raised = RaisedBy(refusal.call);
        EXPECT_EQ(raised.number, refusal.number);
        EXPECT_EQ(raised.description, refusal.description);
    }
}

TEST(QueryValuesTest, RefusalsWhereTheQueryChangedAfterTheCall) {
    // An ORDER BY given to the query after it became a value: its text would be refused.
    auto ids = CustomerIds();
    auto in = O()->Field(u"CustomerId")->InQuery(ids);
    ids->OrderBy({C()->Field(u"Name")});
    const Raised raised = RaisedBy([&] { Sql(in); });
    EXPECT_EQ(raised.number, 5);
    EXPECT_EQ(raised.description,
              "ORDER BY in a subquery, derived table, IN list or set operation needs TOP or "
              "Offset: SQL Server refuses it");
}

TEST(QueryValuesTest, AQueryAsAValueOfTheOtherWordsSelectsOneColumn) {
    // InArray and a comparison take any query; one of two columns has no sound text there.
    auto c = C();
    auto two = c->Select({c->Field(u"Id"), c->Field(u"Name")});
    const std::string refusal =
        "A query used as a value (compared, in an IN list, as an argument) selects one column: "
        "SQL Server refuses a subquery of more than one there (Msg 116)";
    for (const Ref<SqlElement>& element :
         {Ref<SqlElement>(O()->Field(u"A")->InArray(ValueArray{1, two})),
          Ref<SqlElement>(O()->Field(u"A")->Eq(two->Union(CustomerIds())))}) {
        const Raised raised = RaisedBy([&] { SQL()->Compile(element); });
        EXPECT_EQ(raised.number, 5);
        EXPECT_EQ(raised.description, refusal);
    }
    // EXISTS takes any select list.
    EXPECT_EQ(ToUtf8(SQL()->Compile(SQL()->Exists(two))->Text()),
              "EXISTS (SELECT c.Id, c.Name FROM Customers c)");
}

struct Compiled {
    std::string built;
    std::function<Ref<Object>()> build;
    std::string positional;
    std::string numbered;
    std::string inlined;
    std::size_t values;
};

TEST(QueryValuesTest, CompiledValuesAreParametersAndWordsStayInTheText) {
    const Compiled cases[] = {
        {"a date part is no parameter, the 7 is",
         [] {
             auto o = O();
             return Ref<Object>(o->Select({SQL()->Func(
                 u"DATEADD", ValueArray{SQL()->DatePart(u"day"), 7, o->Field(u"Placed")})}));
         },
         "SELECT DATEADD(day, ?, o.Placed) FROM Orders o",
         "SELECT DATEADD(day, @p1, o.Placed) FROM Orders o",
         "SELECT DATEADD(day, 7, o.Placed) FROM Orders o", 1},
        {"COUNT(*) and a subquery's value",
         [] {
             auto x = X();
             auto big = x->Select({SQL()->Func(u"COUNT", SQL()->Star())})
                            ->Where(x->Field(u"Total")->Gt(100));
             return Ref<Object>(O()->Where(SQL()->Subquery(big)->Gte(2)));
         },
         "SELECT * FROM Orders o WHERE (SELECT COUNT(*) FROM Orders x WHERE x.Total > ?) >= ?",
         "SELECT * FROM Orders o WHERE (SELECT COUNT(*) FROM Orders x WHERE x.Total > @p1) >= @p2",
         "SELECT * FROM Orders o WHERE (SELECT COUNT(*) FROM Orders x WHERE x.Total > 100) >= 2",
         2},
        {"InQuery's values",
         [] {
             auto c = C();
             auto nl = c->Select({c->Field(u"Id")})->Where(c->Field(u"Country")->Eq(u"NL"));
             return Ref<Object>(O()->Where(O()->Field(u"CustomerId")->InQuery(nl)));
         },
         "SELECT * FROM Orders o WHERE o.CustomerId IN (SELECT c.Id FROM Customers c WHERE "
         "c.Country = ?)",
         "SELECT * FROM Orders o WHERE o.CustomerId IN (SELECT c.Id FROM Customers c WHERE "
         "c.Country = @p1)",
         "SELECT * FROM Orders o WHERE o.CustomerId IN (SELECT c.Id FROM Customers c WHERE "
         "c.Country = N'NL')",
         1},
        {"Raw: a value a parameter, an element in place, one value twice one @p",
         [] {
             auto o = O();
             return Ref<Object>(o->Select({SQL()
                                               ->Raw(u"DATEDIFF(day, ?, ?) + ?",
                                                     ValueArray{o->Field(u"Placed"), June(3), 5})
                                               ->As(u"Age")})
                                    ->Where(o->Field(u"Qty")->Eq(5)));
         },
         "SELECT DATEDIFF(day, o.Placed, ?) + ? AS Age FROM Orders o WHERE o.Qty = ?",
         "SELECT DATEDIFF(day, o.Placed, @p1) + @p2 AS Age FROM Orders o WHERE o.Qty = @p2",
         "SELECT DATEDIFF(day, o.Placed, CONVERT(datetime2, '2024-06-03T00:00:00', 126)) + 5 AS "
         "Age FROM Orders o WHERE o.Qty = 5",
         3},
        {"a SELECT without FROM",
         [] {
             return Ref<Object>(
                 SQL()->Select({SQL()->Func(u"SCOPE_IDENTITY", ValueArray{})->As(u"Id"),
                                SQL()->Raw(u"?", u"done")->As(u"State")}));
         },
         "SELECT SCOPE_IDENTITY() AS Id, ? AS State", "SELECT SCOPE_IDENTITY() AS Id, @p1 AS State",
         "SELECT SCOPE_IDENTITY() AS Id, N'done' AS State", 1},
    };
    for (const Compiled& c : cases) {
        SCOPED_TRACE(c.built);
        const Ref<SqlElement> element = As<SqlElement>(c.build());
        const auto positional = SQL()->Compile(element, Placeholders::Positional);
        EXPECT_EQ(ToUtf8(positional->Text()), c.positional);
        EXPECT_EQ(positional->Values().size(), c.values);
        EXPECT_EQ(ToUtf8(SQL()->Compile(element, Placeholders::Numbered)->Text()), c.numbered);
        const auto inlined = SQL()->Compile(element, Placeholders::Inline);
        EXPECT_EQ(ToUtf8(inlined->Text()), c.inlined);
        EXPECT_TRUE(inlined->Values().empty());
    }
}

// Deep enough that rendering or releasing by recursion would exhaust the machine stack.
constexpr int kDepth = 100000;

std::string Repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(QueryValuesTest, DeepSubqueriesAndRawTextsRenderCompileAndAreReleased) {
    auto x = X();
    Ref<SqlField> value = x->Field(u"Total");
    Ref<SqlField> raw = x->Field(u"Total");
    for (int i = 0; i < kDepth; ++i) {
        value = SQL()->Subquery(x->Select({SQL()->Func(u"MAX", value)}));
        raw = SQL()->Raw(u"(? + ?)", ValueArray{raw, 1});
    }
    EXPECT_EQ(Sql(value),
              Repeated("(SELECT MAX(", kDepth) + "x.Total" + Repeated(") FROM Orders x)", kDepth));
    EXPECT_EQ(Sql(raw), Repeated("(", kDepth) + "x.Total" + Repeated(" + 1)", kDepth));
    const auto compiled = SQL()->Compile(raw, Placeholders::Numbered);
    EXPECT_EQ(ToUtf8(compiled->Text()),
              Repeated("(", kDepth) + "x.Total" + Repeated(" + @p1)", kDepth));
    EXPECT_EQ(compiled->Values().size(), 1U);
    EXPECT_EQ(ToUtf8(SQL()->Compile(value)->Text()), Sql(value));
}

}  // namespace
}  // namespace kestrel::testing
