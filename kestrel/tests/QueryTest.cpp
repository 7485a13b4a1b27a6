/*
 * Pins the SELECT statements that grow from a table, and what happens when a query is changed
 * after it has been built. Select and Where on a table create a new query; Where and As on a query
 * change that same object and return it, so trees that already hold it render the new state. An
 * alias turns the query into a parenthesised subquery and gives its fields a qualifier, without
 * which they raise on rendering.
 */
#include "SqlTestSupport.h"
#include "kestrel/model/Collection.h"

namespace kestrel::testing {
namespace {

Ref<SqlRelation> Orders() {
    return SQL()->Table(u"Orders");
}

Ref<SqlRelation> OrdersWithId5() {
    auto t = Orders();
    return t->Where(t->Field(u"Id")->Eq(5));
}

// A null condition behaves differently by position: on a table it yields a query without WHERE,
// but after an existing condition it raises 91 when rendered.
TEST(QueryTest, StatementsRenderExactly) {
    ExpectCases({
        {"t.Where(t.Field(Id).Eq(5))", [] { return OrdersWithId5(); },
         Renders("SELECT * FROM Orders WHERE Orders.Id = 5")},
        {"o.Where(o.Field(Id).Eq(5))",
         [] {
             auto o = Orders()->As(u"o");
             return o->Where(o->Field(u"Id")->Eq(5));
         },
         Renders("SELECT * FROM Orders o WHERE o.Id = 5")},
        {"t.Select(Id, t.Field(Name).As(n))",
         [] {
             auto t = Orders();
             return t->Select({u"Id", t->Field(u"Name")->As(u"n")});
         },
         Renders("SELECT Id, Orders.Name AS n FROM Orders")},
        {"t.Select(Id).Where(t.Field(Id).Gt(3))",
         [] {
             auto t = Orders();
             return t->Select({u"Id"})->Where(t->Field(u"Id")->Gt(3));
         },
         Renders("SELECT Id FROM Orders WHERE Orders.Id > 3")},
        {"q.Where(second condition)",
         [] {
             // q already has a filter, so the second is joined to it with AND. The condition comes
             // from another Orders object, and fits because only the table's name is written.
             auto q = OrdersWithId5();
             auto t = Orders();
             return q->Where(t->Field(u"Status")->Eq(u"open"));
         },
         Renders("SELECT * FROM Orders WHERE Orders.Id = 5 AND Orders.Status = 'open'")},
        {"q.As(q), q.Select(q.Field(Id))",
         [] {
             auto q = OrdersWithId5()->As(u"q");
             return q->Select({q->Field(u"Id")});
         },
         Renders("SELECT q.Id FROM (SELECT * FROM Orders WHERE Orders.Id = 5) q")},
        {"unaliased q.Select(Id)", [] { return OrdersWithId5()->Select({u"Id"}); },
         Renders("SELECT Id FROM SELECT * FROM Orders WHERE Orders.Id = 5")},
        {"q.As(q) alone", [] { return OrdersWithId5()->As(u"q"); },
         Renders("(SELECT * FROM Orders WHERE Orders.Id = 5) q")},
        {"t.Select()", [] { return Orders()->Select({}); }, Renders("SELECT  FROM Orders")},
        {"Where(missing condition)", [] { return Orders()->Where(nullptr); },
         Renders("SELECT * FROM Orders")},
        {"q.As(x).As(y)", [] { return OrdersWithId5()->As(u"x")->As(u"y"); },
         Renders("(SELECT * FROM Orders WHERE Orders.Id = 5) y")},
        {"q.As(x).As()", [] { return OrdersWithId5()->As(u"x")->As(u""); },
         Renders("SELECT * FROM Orders WHERE Orders.Id = 5")},
        {"Where on an aliased query stays inside the parentheses",
         [] {
             // The alias is set before the filter, yet the filter joins the one inside the
             // parentheses rather than wrapping q in another SELECT.
             auto t = Orders();
             return OrdersWithId5()->As(u"q")->Where(t->Field(u"A")->Eq(1));
         },
         Renders("(SELECT * FROM Orders WHERE Orders.Id = 5 AND Orders.A = 1) q")},
        {"empty entries: leading leaves no trace, later ones an empty slot",
         [] {
             // Separators start only after something is written: the leading empty text vanishes,
             // while the Null and the default Value after Id each keep a slot, as in Id, , , Name.
             return Orders()->Select({u"", u"Id", Value::Null(), Value(), u"Name"});
         },
         Renders("SELECT Id, , , Name FROM Orders")},
        {"a number entry is raw text",
         [] {
             return Orders()->Select({1, 2.5});
         },
         Renders("SELECT 1, 2.5 FROM Orders")},
        {"an entry that is an array", [] { return Orders()->Select({ValueArray{u"a"}}); },
         Fails(13, "Type mismatch")},
        {"an entry that is an object but no field", [] { return Orders()->Select({Orders()}); },
         Fails(13, "Type mismatch")},
        {"a collection entry", [] { return Orders()->Select({NewCollection()}); },
         Fails(13, "Type mismatch")},
        {"a missing condition appended by Where", [] { return OrdersWithId5()->Where(nullptr); },
         Fails(91, "Object variable not set")},
        {"a field of an unaliased query",
         [] {
             // Field itself succeeds; the query's missing name is met on rendering, and the error
             // then gets the field's name in front.
             auto q = OrdersWithId5();
             return q->Select({q->Field(u"Id")});
         },
         Fails(5,
               "Error generating SQL near field name 'Id': Name is not implemented for "
               "SqlQueryImpl")},
    });
}

TEST(QueryTest, WhereAndAsChangeTheQueryInPlace) {
    auto t = Orders();
    auto q = OrdersWithId5();
    // Made before the alias and the second filter, so both appearing in its text shows that it
    // holds q itself.
    auto union_ = q->Union(Orders());
    auto join = q->As(u"q")->Join(t)->On(t->Field(u"A")->Eq(1));
    EXPECT_EQ(q->Where(t->Field(u"B")->Eq(2)), q);
    EXPECT_EQ(q->As(u"q"), q);
    EXPECT_EQ(Sql(join),
              "((SELECT * FROM Orders WHERE Orders.Id = 5 AND Orders.B = 2) q INNER JOIN Orders "
              "ON Orders.A = 1)");
    EXPECT_EQ(Sql(union_),
              "(((SELECT * FROM Orders WHERE Orders.Id = 5 AND Orders.B = 2) q) UNION (Orders))");
}

TEST(QueryTest, WhereOnATableMakesANewQueryEachTime) {
    auto t = Orders();
    auto c = t->Field(u"Id")->Eq(5);
    // The same condition object serves both queries, and t stays a bare table afterwards.
    auto first = t->Where(c);
    auto second = t->Where(c);
    EXPECT_NE(first, second);
    EXPECT_EQ(Sql(first), Sql(second));
    EXPECT_EQ(Sql(t), "Orders");
    EXPECT_NE(t->Field(u"Id"), t->Field(u"Id"));
}

TEST(QueryTest, NameAlwaysRaises) {
    auto q = OrdersWithId5();
    for (auto relation : {q, q->As(u"q")}) {
        const Raised raised = RaisedBy([&] { relation->Name(); });
        EXPECT_EQ(raised.number, 5);
        // This text is also the tail of the error for a field of an unaliased query.
        EXPECT_EQ(raised.description, "Name is not implemented for SqlQueryImpl");
    }
}

}  // namespace
}  // namespace kestrel::testing
