/*
 * Checks how two relations become a join and how that join renders, both alone and as the source
 * of a query or another join. Join gives a builder for the operands and the join type, and On
 * turns it into a relation with a condition. A missing right operand or condition passes through
 * both steps and raises only when the tree is rendered.
 */
#include "SqlTestSupport.h"

namespace kestrel::testing {
namespace {

// Members are initialised in the order they are declared, so o and c must stay above on1, and on1
// above the two joins that use it.
struct JoinFixture {
    Ref<SqlRelation> o = SQL()->Table(u"Orders")->As(u"o");
    Ref<SqlRelation> c = SQL()->Table(u"Customers")->As(u"c");
    Ref<SqlRelation> k = SQL()->Table(u"Countries")->As(u"k");
    Ref<SqlCondition> on1 = o->Field(u"CustomerId")->Eq(c->Field(u"Id"));
    Ref<SqlRelation> j = o->Join(c)->On(on1);
    Ref<SqlRelation> lj = o->Join(c, LeftJoin)->On(on1);
};

TEST(JoinTest, JoinsRenderExactly) {
    ExpectCases({
        {"j", [] { return JoinFixture().j; },
         Renders("(Orders o INNER JOIN Customers c ON o.CustomerId = c.Id)")},
        {"lj", [] { return JoinFixture().lj; },
         Renders("(Orders o LEFT JOIN Customers c ON o.CustomerId = c.Id)")},
        {"lj.Where",
         [] {
             JoinFixture f;
             return f.lj->Where(f.c->Field(u"Country")->Eq(u"NL"));
         },
         Renders("SELECT * FROM (Orders o LEFT JOIN Customers c ON o.CustomerId = c.Id) WHERE "
                 "c.Country = 'NL'")},
        {"lj.Select",
         [] {
             JoinFixture f;
             return f.lj->Select({f.o->Field(u"Id"), f.c->Field(u"Name")});
         },
         Renders("SELECT o.Id, c.Name FROM (Orders o LEFT JOIN Customers c ON o.CustomerId = "
                 "c.Id)")},
        {"j.Join(k, LeftJoin)",
         [] {
             JoinFixture f;
             return f.j->Join(f.k, LeftJoin)->On(f.c->Field(u"CountryId")->Eq(f.k->Field(u"Id")));
         },
         Renders("((Orders o INNER JOIN Customers c ON o.CustomerId = c.Id) LEFT JOIN Countries "
                 "k ON c.CountryId = k.Id)")},
        {"lj.As(x)", [] { return JoinFixture().lj->As(u"x"); },
         Renders("((SELECT * FROM (Orders o LEFT JOIN Customers c ON o.CustomerId = c.Id)) x)")},
        {"lj.As(x).Select(lj.Field(Id))",
         [] {
             // Aliasing a join wraps it in SELECT * FROM, and its fields then take the alias: Id
             // becomes x.Id.
             auto lj = JoinFixture().lj->As(u"x");
             return lj->Select({lj->Field(u"Id")});
         },
         Renders("SELECT x.Id FROM ((SELECT * FROM (Orders o LEFT JOIN Customers c ON "
                 "o.CustomerId = c.Id)) x)")},
        {"join of an aliased query",
         [] {
             JoinFixture f;
             // The condition is written as it was built from c, so it says c.Id although the
             // operand's alias is cc.
             return f.o->Join(f.c->Select({u"Id", u"Name"})->As(u"cc"))->On(f.on1);
         },
         Renders("(Orders o INNER JOIN (SELECT Id, Name FROM Customers c) cc ON o.CustomerId = "
                 "c.Id)")},
        {"join type 2 is an inner join",
         [] {
             // The join type is a plain number here, and 2 gives the same INNER JOIN as leaving
             // the type out, not an error.
             JoinFixture f;
             return f.o->Join(f.c, 2)->On(f.on1);
         },
         Renders("(Orders o INNER JOIN Customers c ON o.CustomerId = c.Id)")},
        {"the receiver is the left operand",
         [] {
             JoinFixture f;
             return f.c->Join(f.o)->On(f.on1);
         },
         Renders("(Customers c INNER JOIN Orders o ON o.CustomerId = c.Id)")},
        {"j.Field(Id)", [] { return JoinFixture().j->Field(u"Id"); }, Renders("Id")},
        {"aliased j.Field(Id)", [] { return JoinFixture().j->As(u"j")->Field(u"Id"); },
         Renders("j.Id")},
        {"missing right relation",
         [] {
             JoinFixture f;
             return f.o->Join(nullptr)->On(f.on1);
         },
         Fails(91, "Object variable not set")},
        {"missing condition", [] { return JoinFixture().o->Join(JoinFixture().c)->On(nullptr); },
         Fails(91, "Object variable not set")},
    });
}

TEST(JoinTest, OnMakesIndependentJoinsAndAsChangesTheJoinInPlace) {
    JoinFixture f;
    auto builder = f.o->Join(f.c);
    auto first = builder->On(f.on1);
    auto second = builder->On(f.on1);
    EXPECT_NE(first, second);

    // Built before the alias is set, so the alias in its text below shows that it holds first
    // itself, not a copy.
    auto query = first->Select({u"Id"});
    EXPECT_EQ(first->As(u"x"), first);
    EXPECT_EQ(ToUtf8(first->Alias()), "x");
    // A join has no name of its own even when aliased, and answers with empty text where a query
    // or a union raises.
    EXPECT_EQ(ToUtf8(first->Name()), "");
    EXPECT_EQ(Sql(query),
              "SELECT Id FROM ((SELECT * FROM (Orders o INNER JOIN Customers c ON o.CustomerId = "
              "c.Id)) x)");
    // second came from the same builder, yet the alias set on first doesn't reach it.
    EXPECT_EQ(Sql(second), "(Orders o INNER JOIN Customers c ON o.CustomerId = c.Id)");
}

}  // namespace
}  // namespace kestrel::testing
