/*
 * Pins the text of UNION and UNION ALL and the errors around unnamed unions. Both operands get
 * parentheses, and so does the whole, which is why a union used as an operand gains an extra pair.
 * A union needs an alias before its fields can render; the alias, like later changes to an
 * operand, is read when the text is written.
 */
#include "SqlTestSupport.h"

namespace kestrel::testing {
namespace {

// Expected both on its own, from Name, and behind the prefix that a failing field adds.
const char kUnionNameError[] =
    "A UNION relation cannot be referred to directly as part of a generated SQL statement. Use "
    "an aliased UNION instead.";

Ref<SqlRelation> A() {
    return SQL()->Table(u"Archive")->Select({u"Id"});
}
Ref<SqlRelation> B() {
    return SQL()->Table(u"Current")->Select({u"Id"});
}

TEST(UnionTest, UnionsRenderExactly) {
    ExpectCases({
        {"a.Union(b)", [] { return A()->Union(B()); },
         Renders("((SELECT Id FROM Archive) UNION (SELECT Id FROM Current))")},
        {"a.UnionAll(b)", [] { return A()->UnionAll(B()); },
         Renders("((SELECT Id FROM Archive) UNION ALL (SELECT Id FROM Current))")},
        {"b.Union(a)", [] { return B()->Union(A()); },
         Renders("((SELECT Id FROM Current) UNION (SELECT Id FROM Archive))")},
        {"u = a.Union(b).As(u)", [] { return A()->Union(B())->As(u"u"); },
         Renders("((SELECT Id FROM Archive) UNION (SELECT Id FROM Current)) u")},
        {"u.Where(u.Field(Id).Gt(3))",
         [] {
             auto u = A()->Union(B())->As(u"u");
             return u->Where(u->Field(u"Id")->Gt(3));
         },
         Renders("SELECT * FROM ((SELECT Id FROM Archive) UNION (SELECT Id FROM Current)) u "
                 "WHERE u.Id > 3")},
        {"u.Select(u.Field(Id))",
         [] {
             auto u = A()->Union(B())->As(u"u");
             return u->Select({u->Field(u"Id")});
         },
         Renders("SELECT u.Id FROM ((SELECT Id FROM Archive) UNION (SELECT Id FROM Current)) u")},
        {"v.Select(Id)", [] { return A()->Union(B())->Select({u"Id"}); },
         Renders("SELECT Id FROM ((SELECT Id FROM Archive) UNION (SELECT Id FROM Current))")},
        {"v.Select(v.Field(Id))",
         [] {
             auto v = A()->Union(B());
             return v->Select({v->Field(u"Id")});
         },
         Fails(5, std::string("Error generating SQL near field name 'Id': ") + kUnionNameError)},
        {"v.UnionAll(Old)",
         [] { return A()->Union(B())->UnionAll(SQL()->Table(u"Old")->Select({u"Id"})); },
         Renders("((((SELECT Id FROM Archive) UNION (SELECT Id FROM Current))) UNION ALL (SELECT "
                 "Id FROM Old))")},
        {"a.As(x).Union(b)", [] { return A()->As(u"x")->Union(B()); },
         Renders("(((SELECT Id FROM Archive) x) UNION (SELECT Id FROM Current))")},
        {"tables", [] { return SQL()->Table(u"A")->Union(SQL()->Table(u"B")); },
         Renders("((A) UNION (B))")},
        {"u.As(u).As() fails again through its fields",
         [] {
             auto u = A()->Union(B())->As(u"u");
             auto field = u->Field(u"Id");
             // The field was made while u had its alias; clearing the alias makes it fail, because
             // a field asks its relation for the name when it renders.
             u->As(u"");
             return field;
         },
         Fails(5, std::string("Error generating SQL near field name 'Id': ") + kUnionNameError)},
        {"a missing operand", [] { return A()->Union(nullptr); },
         Fails(91, "Object variable not set")},
    });
}

TEST(UnionTest, NameRaisesEvenWhenAliased) {
    auto u = A()->Union(B());
    // As returns the same union, so the Name call below is made on the aliased object.
    EXPECT_EQ(u->As(u"u"), u);
    EXPECT_EQ(ToUtf8(u->Alias()), "u");
    const Raised raised = RaisedBy([&] { u->Name(); });
    EXPECT_EQ(raised.number, 5);
    EXPECT_EQ(raised.description, kUnionNameError);
}

TEST(UnionTest, OperandsThatChangeLaterShowInTheText) {
    auto t = SQL()->Table(u"T");
    // A null condition gives a query with no filter, and the Where below fills that place instead
    // of adding an AND.
    auto q = t->Where(nullptr);
    auto u = q->Union(t);
    q->Where(t->Field(u"A")->Eq(1));
    // t is both the source of q and the second operand, so its alias shows up three times: after T
    // in the FROM, before A, and after T in the second operand.
    t->As(u"x");
    EXPECT_EQ(Sql(u), "((SELECT * FROM T x WHERE x.A = 1) UNION (T x))");
}

}  // namespace
}  // namespace kestrel::testing
