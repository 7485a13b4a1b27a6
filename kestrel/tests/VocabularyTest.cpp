// The extension's query vocabulary: every word with its exact text, the rules of T-SQL each word
// refuses, and trees 100,000 deep under the new clauses.
#include <string>

#include "SqlTestSupport.h"
#include "kestrel/entry/SqlUtils.h"
#include "kestrel/model/Collection.h"

namespace kestrel::testing {
namespace {

constexpr int kDepth = 100000;

Ref<SqlCondition> On1(const Ref<SqlRelation>& o, const Ref<SqlRelation>& c) {
    return o->Field(u"CustomerId")->Eq(c->Field(u"Id"));
}

Raised Raises(const std::function<Ref<Object>()>& call) {
    return RaisedBy([&] {
        Ref<Object> built = call();
        Sql(built);
    });
}

TEST(VocabularyTest, EveryWordRendersExactly) {
    ExpectCases({
        {"o.OrderBy(o(Total).Desc, o(Id))",
         [] {
             auto o = O();
             return o->OrderBy({o->Field(u"Total")->Desc(), o->Field(u"Id")});
         },
         Renders("SELECT * FROM Orders o ORDER BY o.Total DESC, o.Id")},
        {"f.Asc", [] { return O()->Field(u"Id")->Asc(); }, Renders("o.Id ASC")},
        {"f.Desc", [] { return O()->Field(u"Total")->Desc(); }, Renders("o.Total DESC")},
        {"GroupBy/Having",
         [] {
             auto o = O();
             return o->Select({o->Field(u"CustomerId")})
                 ->GroupBy({o->Field(u"CustomerId")})
                 ->Having(SQL()->Func(u"COUNT", Value(o->Field(u"Id")))->Gt(5));
         },
         Renders("SELECT o.CustomerId FROM Orders o GROUP BY o.CustomerId HAVING COUNT(o.Id) > 5")},
        {"Distinct",
         [] {
             auto o = O();
             return o->Select({o->Field(u"CustomerId")})->Distinct();
         },
         Renders("SELECT DISTINCT o.CustomerId FROM Orders o")},
        {"Top",
         [] {
             auto o = O();
             return o->Select({o->Field(u"Id")})->Top(10)->OrderBy({o->Field(u"Total")->Desc()});
         },
         Renders("SELECT TOP (10) o.Id FROM Orders o ORDER BY o.Total DESC")},
        {"Offset",
         [] {
             auto o = O();
             return o->OrderBy({o->Field(u"Id")})->Offset(20, 10);
         },
         Renders("SELECT * FROM Orders o ORDER BY o.Id OFFSET 20 ROWS FETCH NEXT 10 ROWS ONLY")},
        {"Offset without Fetch",
         [] {
             auto o = O();
             return o->OrderBy({o->Field(u"Id")})->Offset(20);
         },
         Renders("SELECT * FROM Orders o ORDER BY o.Id OFFSET 20 ROWS")},
        {"Exists",
         [] {
             auto o = O();
             auto c = C();
             return c->Where(SQL()->Exists(o->Where(o->Field(u"CustomerId")->Eq(c->Field(u"Id")))));
         },
         Renders("SELECT * FROM Customers c WHERE EXISTS (SELECT * FROM Orders o WHERE "
                 "o.CustomerId = c.Id)")},
        {"Exists of a table", [] { return SQL()->Exists(O()); },
         Renders("EXISTS (SELECT * FROM Orders o)")},
        {"Not", [] { return SQL()->Not(C()->Field(u"Country")->Eq(u"NL")); },
         Renders("NOT (c.Country = 'NL')")},
        {"Between", [] { return O()->Field(u"Total")->Between(10, 20); },
         Renders("o.Total BETWEEN 10 AND 20")},
        {"NotBetween", [] { return O()->Field(u"Total")->NotBetween(10, 20); },
         Renders("o.Total NOT BETWEEN 10 AND 20")},
        {"Between fields",
         [] {
             auto o = O();
             return o->Field(u"Total")->Between(o->Field(u"Low"), u"x");
         },
         Renders("o.Total BETWEEN o.Low AND 'x'")},
        {"RightJoin",
         [] {
             auto o = O();
             auto c = C();
             return o->RightJoin(c)->On(On1(o, c));
         },
         Renders("(Orders o RIGHT JOIN Customers c ON o.CustomerId = c.Id)")},
        {"FullJoin",
         [] {
             auto o = O();
             auto c = C();
             return o->FullJoin(c)->On(On1(o, c));
         },
         Renders("(Orders o FULL JOIN Customers c ON o.CustomerId = c.Id)")},
        {"CrossJoin", [] { return O()->CrossJoin(C()); },
         Renders("(Orders o CROSS JOIN Customers c)")},
        {"Join type 2 still writes an inner join",
         [] {
             auto o = O();
             auto c = C();
             return o->Join(c, 2)->On(On1(o, c));
         },
         Renders("(Orders o INNER JOIN Customers c ON o.CustomerId = c.Id)")},
        {"Intersect", [] { return C()->Select({u"Id"})->Intersect(O()->Select({u"CustomerId"})); },
         Renders("((SELECT Id FROM Customers c) INTERSECT (SELECT CustomerId FROM Orders o))")},
        {"Except", [] { return C()->Select({u"Id"})->Except(O()->Select({u"CustomerId"})); },
         Renders("((SELECT Id FROM Customers c) EXCEPT (SELECT CustomerId FROM Orders o))")},
        {"InArray",
         [] {
             return O()->Field(u"Id")->InArray(ValueArray{1, 2, 3});
         },
         Renders("o.Id IN (1, 2, 3)")},
        {"NotInArray",
         [] {
             return O()->Field(u"Id")->NotInArray(ValueArray{1, 2, 3});
         },
         Renders("o.Id NOT IN (1, 2, 3)")},
        {"InArray(empty array)", [] { return O()->Field(u"Id")->InArray(ValueArray{}); },
         Renders("1 = 0")},
        {"NotInArray(empty array)", [] { return O()->Field(u"Id")->NotInArray(ValueArray{}); },
         Renders("1 = 1")},
        {"InArray of values and elements, lower bound 5",
         [] {
             auto o = O();
             return o->Field(u"Id")->InArray(ValueArray({1, Value(o->Field(u"X"))}, u"Variant", 5));
         },
         Renders("o.Id IN (1, o.X)")},
        {"In(an array) stays one item, refused when it renders",
         [] {
             return O()->Field(u"Id")->NotIn({Value(ValueArray{1, 2})});
         },
         Fails(13, "Type mismatch")},
    });
}

TEST(VocabularyTest, ClausesChangeAQueryInPlaceAndMakeANewQueryOverAnyOtherRelation) {
    auto o = O();
    auto q = o->Select({o->Field(u"Id")});
    EXPECT_EQ(q->OrderBy({o->Field(u"Id")}).get(), q.get());
    EXPECT_EQ(q->Distinct().get(), q.get());
    EXPECT_EQ(q->Top(3).get(), q.get());
    auto g = o->GroupBy({o->Field(u"Id")});
    EXPECT_NE(static_cast<Object*>(g.get()), static_cast<Object*>(o.get()));
    EXPECT_EQ(g->Having(o->Field(u"Id")->Gt(1)).get(), g.get());
    EXPECT_EQ(Sql(q), "SELECT DISTINCT TOP (3) o.Id FROM Orders o ORDER BY o.Id");
    EXPECT_EQ(Sql(o), "Orders o");
    EXPECT_EQ(Sql(o->Distinct()), "SELECT DISTINCT * FROM Orders o");
    auto j = o->CrossJoin(C());
    EXPECT_EQ(Sql(j->OrderBy({o->Field(u"Id")})),
              "SELECT * FROM (Orders o CROSS JOIN Customers c) ORDER BY o.Id");
    EXPECT_EQ(Sql(q->Where(o->Field(u"Id")->Gt(0))),
              "SELECT DISTINCT TOP (3) o.Id FROM Orders o WHERE o.Id > 0 ORDER BY o.Id");
}

TEST(VocabularyTest, ASecondCallAddsItsItemsAfterTheFirstOnes) {
    auto o = O();
    auto q = o->GroupBy({o->Field(u"CustomerId")});
    EXPECT_EQ(Sql(q), "SELECT * FROM Orders o GROUP BY o.CustomerId");
    q->GroupBy({o->Field(u"Status")})
        ->OrderBy({o->Field(u"CustomerId")})
        ->OrderBy({o->Field(u"Status")->Desc()});
    EXPECT_EQ(Sql(q),
              "SELECT * FROM Orders o GROUP BY o.CustomerId, o.Status ORDER BY o.CustomerId, "
              "o.Status DESC");
}

TEST(VocabularyTest, TheGrammarsRulesRaiseInvalidCall) {
    struct Rule {
        std::string name;
        std::function<Ref<Object>()> call;
        std::string description;
    };
    const std::vector<Rule> rules = {
        {"Offset without ORDER BY", [] { return Ref<Object>(O()->Offset(1, 1)); },
         "Offset needs an ORDER BY: call OrderBy first"},
        {"Offset on a query without ORDER BY",
         [] { return Ref<Object>(O()->Distinct()->Offset(1)); },
         "Offset needs an ORDER BY: call OrderBy first"},
        {"Having without GROUP BY",
         [] { return Ref<Object>(O()->Having(O()->Field(u"Id")->Gt(1))); },
         "Having needs a GROUP BY: call GroupBy first"},
        {"Having on a query without GROUP BY",
         [] { return Ref<Object>(O()->Distinct()->Having(O()->Field(u"Id")->Gt(1))); },
         "Having needs a GROUP BY: call GroupBy first"},
        {"ORDER BY in a derived table",
         [] {
             auto o = O();
             auto d = o->OrderBy({o->Field(u"Id")})->As(u"d");
             return Ref<Object>(d->Select({u"*"}));
         },
         "ORDER BY in a subquery, derived table, IN list or set operation needs TOP or Offset: "
         "SQL Server refuses it"},
        {"ORDER BY in EXISTS",
         [] {
             auto o = O();
             return Ref<Object>(SQL()->Exists(o->OrderBy({o->Field(u"Id")})));
         },
         "ORDER BY in a subquery, derived table, IN list or set operation needs TOP or Offset: "
         "SQL Server refuses it"},
        {"ORDER BY in an IN list",
         [] {
             auto o = O();
             auto c = C();
             return Ref<Object>(
                 o->Field(u"CustomerId")
                     ->In({c->Select({c->Field(u"Id")})->OrderBy({c->Field(u"Id")})}));
         },
         "ORDER BY in a subquery, derived table, IN list or set operation needs TOP or Offset: "
         "SQL Server refuses it"},
        {"ORDER BY in a union operand",
         [] {
             auto o = O();
             return Ref<Object>(o->OrderBy({o->Field(u"Id")})->Union(C()));
         },
         "ORDER BY in a subquery, derived table, IN list or set operation needs TOP or Offset: "
         "SQL Server refuses it"},
        {"Top with Offset",
         [] {
             auto o = O();
             return Ref<Object>(o->OrderBy({o->Field(u"Id")})->Offset(1)->Top(1));
         },
         "Top cannot be used with Offset: SQL Server refuses TOP with OFFSET"},
        {"Offset with Top",
         [] {
             auto o = O();
             return Ref<Object>(o->OrderBy({o->Field(u"Id")})->Top(1)->Offset(1));
         },
         "Offset cannot be used with Top: SQL Server refuses TOP with OFFSET"},
        {"Top twice", [] { return Ref<Object>(O()->Top(1)->Top(2)); },
         "Top is already set on this query"},
        {"Top negative", [] { return Ref<Object>(O()->Top(-1)); },
         "Top takes a whole number of rows from 0 to 2147483647"},
        {"Top text", [] { return Ref<Object>(O()->Top(u"10")); },
         "Top takes a whole number of rows from 0 to 2147483647"},
        {"Top fraction", [] { return Ref<Object>(O()->Top(1.5)); },
         "Top takes a whole number of rows from 0 to 2147483647"},
        {"Fetch fraction",
         [] {
             auto o = O();
             return Ref<Object>(o->OrderBy({o->Field(u"Id")})->Offset(1, 0.5));
         },
         "Fetch takes a whole number of rows from 1 to 2147483647"},
        {"OrderBy nothing", [] { return Ref<Object>(O()->OrderBy({})); },
         "OrderBy needs at least one field or ordering"},
        {"GroupBy nothing", [] { return Ref<Object>(O()->GroupBy({})); },
         "GroupBy needs at least one field"},
        {"OrderBy a relation", [] { return Ref<Object>(O()->OrderBy({Value(C())})); },
         "OrderBy takes fields, function calls and their Asc or Desc"},
        {"OrderBy a condition",
         [] { return Ref<Object>(O()->OrderBy({Value(O()->Field(u"Id")->Eq(1))})); },
         "OrderBy takes fields, function calls and their Asc or Desc"},
        {"OrderBy a text", [] { return Ref<Object>(O()->OrderBy({u"Id"})); },
         "OrderBy takes fields, function calls and their Asc or Desc"},
        {"GroupBy an ordering",
         [] { return Ref<Object>(O()->GroupBy({O()->Field(u"Id")->Desc()})); },
         "GroupBy takes fields and function calls"},
        {"GroupBy Nothing", [] { return Ref<Object>(O()->GroupBy({nullptr})); },
         "GroupBy takes fields and function calls"},
        {"Between a relation",
         [] { return Ref<Object>(O()->Field(u"Id")->Between(Value(O()), 1)); },
         "Between takes values, fields and expressions, not relations"},
        {"InArray of a value", [] { return Ref<Object>(O()->Field(u"Id")->InArray(7)); },
         "InArray takes a one-dimensional array of values and elements"},
        {"NotInArray of a field",
         [] { return Ref<Object>(O()->Field(u"Id")->NotInArray(Value(O()->Field(u"X")))); },
         "NotInArray takes a one-dimensional array of values and elements"},
        {"InArray of a two-dimensional array",
         [] {
             ValueArray two(u"Variant", {{0, 1}, {0, 1}}, {Value(1)});
             return Ref<Object>(O()->Field(u"Id")->InArray(Value(std::move(two))));
         },
         "InArray takes a one-dimensional array of values and elements"},
        {"InArray of an array holding an array",
         [] {
             return Ref<Object>(O()->Field(u"Id")->InArray(ValueArray{1, Value(ValueArray{2})}));
         },
         "InArray takes a one-dimensional array of values and elements"},
        {"NotInArray of one value more than a request takes parameters",
         [] {
             return Ref<Object>(
                 O()->Field(u"Id")->NotInArray(Value(ValueArray(std::vector<Value>(2101, 1)))));
         },
         "NotInArray takes at most 2,100 values: SQL Server takes no more parameters in one "
         "request (use a table of the values and a join instead)"},
    };
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.name);
        const Raised raised = Raises(rule.call);
        EXPECT_EQ(raised.number, 5);
        EXPECT_EQ(raised.description, rule.description);
    }
    EXPECT_EQ(
        Sql(O()->Field(u"Id")->InArray(Value(ValueArray(std::vector<Value>(2100, 1))))).size(),
        std::string("o.Id IN ()").size() + 2100 + 2099 * 2);
    // ORDER BY with TOP or OFFSET is allowed where the grammar allows it.
    auto o = O();
    auto c = C();
    EXPECT_EQ(Sql(SQL()->Exists(o->Top(1)->OrderBy({o->Field(u"Id")}))),
              "EXISTS (SELECT TOP (1) * FROM Orders o ORDER BY o.Id)");
    auto d = c->OrderBy({c->Field(u"Id")})->Offset(0, 5)->As(u"d");
    EXPECT_EQ(Sql(d->Select({d->Field(u"Id")})),
              "SELECT d.Id FROM (SELECT * FROM Customers c ORDER BY c.Id OFFSET 0 ROWS FETCH NEXT "
              "5 ROWS ONLY) d");
}

TEST(VocabularyTest, ARelationBaseWorksOnTheRelationItServes) {
    auto o = O();
    auto base = SqlUtils::NewRelationBase(o);
    EXPECT_EQ(Sql(base->OrderBy({o->Field(u"Id")})), "SELECT * FROM Orders o ORDER BY o.Id");
    EXPECT_EQ(Sql(base->CrossJoin(C())), "(Orders o CROSS JOIN Customers c)");
    EXPECT_EQ(Sql(base->Intersect(C())),
              "((SELECT * FROM Orders o) INTERSECT (SELECT * FROM Customers c))");
}

TEST(VocabularyTest, MissingArgumentsRaiseObjectNotSet) {
    EXPECT_EQ(RaisedBy([] { SQL()->Not(nullptr); }).number, 91);
    EXPECT_EQ(RaisedBy([] { SQL()->Exists(nullptr); }).number, 91);
    EXPECT_EQ(RaisedBy([] { O()->CrossJoin(nullptr); }).number, 91);
    EXPECT_EQ(RaisedBy([] { O()->GroupBy({O()->Field(u"Id")})->Having(nullptr); }).number, 91);
}

std::string Repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(VocabularyTest, DeepTreesUnderTheNewClausesRenderAndAreReleased) {
    auto t = SQL()->Table(u"T");
    auto a = t->Field(u"A");
    {
        Ref<SqlCondition> chain = a->Eq(1);
        for (int i = 0; i < kDepth; ++i) {
            chain = SQL()->Not(chain);
        }
        const std::string text = Sql(chain);
        EXPECT_EQ(text, Repeated("NOT (", kDepth) + "T.A = 1" + Repeated(")", kDepth));
    }
    {
        Ref<SqlRelation> query = t;
        for (int i = 0; i < kDepth; ++i) {
            query = query->Select({u"*"})->Top(1)->OrderBy({a->Desc()})->As(u"q");
        }
        const std::string text = Sql(query);
        EXPECT_EQ(text, Repeated("(SELECT TOP (1) * FROM ", kDepth) + "T" +
                            Repeated(" ORDER BY T.A DESC) q", kDepth));
    }
    {
        Ref<SqlCondition> chain = a->Eq(1);
        for (int i = 0; i < kDepth; ++i) {
            chain = SQL()->Exists(t->Where(chain));
        }
        const std::string text = Sql(chain);
        EXPECT_EQ(text, Repeated("EXISTS (SELECT * FROM T WHERE ", kDepth) + "T.A = 1" +
                            Repeated(")", kDepth));
    }
    {
        Ref<SqlRelation> rel = t;
        for (int i = 0; i < kDepth; ++i) {
            rel = rel->CrossJoin(t);
        }
        EXPECT_EQ(Sql(rel), Repeated("(", kDepth) + "T" + Repeated(" CROSS JOIN T)", kDepth));
        rel = t;
        for (int i = 0; i < kDepth; ++i) {
            rel = (i % 2 == 0 ? rel->Intersect(t) : rel->Except(t));
        }
        std::string expected = Repeated("((", kDepth) + "SELECT * FROM T";
        for (int i = 0; i < kDepth; ++i) {
            expected +=
                (i % 2 == 0 ? ") INTERSECT (SELECT * FROM T))" : ") EXCEPT (SELECT * FROM T))");
        }
        EXPECT_EQ(Sql(rel), expected);
    }
    {
        Ref<SqlCondition> chain = a->Eq(1);
        for (int i = 0; i < kDepth; ++i) {
            chain = t->Field(u"B")->Between(Value(SQL()->Func(u"F", Value(chain))), 2);
        }
        chain.reset();
    }
}

}  // namespace
}  // namespace kestrel::testing
