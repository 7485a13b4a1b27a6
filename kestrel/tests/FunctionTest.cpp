/*
 * Pins the SQL text of function calls and concatenations, and the errors their arguments raise.
 * The trees in the first test go through ExpectCases, which builds a tree outside the error trap
 * and traps only its rendering, so a Fails row also shows that building the tree succeeded. The
 * other tests look at the argument container itself: which kind of array is refused at the call,
 * and whether later additions to a collection reach the text.
 */
#include "SqlTestSupport.h"
#include "kestrel/model/Collection.h"

namespace kestrel::testing {
namespace {

TEST(FunctionTest, CallsAndConcatenationsRenderExactly) {
    ExpectCases({
        {"COUNT DISTINCT",
         [] { return SQL()->Func(u"COUNT", ValueArray{O()->Field(u"Id")}, true); },
         Renders("COUNT(DISTINCT o.Id)")},
        {"COUNT DISTINCT AS n",
         [] { return SQL()->Func(u"COUNT", ValueArray{O()->Field(u"Id")}, true)->As(u"n"); },
         Renders("COUNT(DISTINCT o.Id) AS n")},
        {"ISNULL",
         [] {
             return SQL()->Func(u"ISNULL", ValueArray{O()->Field(u"Qty"), 0});
         },
         Renders("ISNULL(o.Qty, 0)")},
        {"GETDATE()", [] { return SQL()->Func(u"GETDATE", ValueArray{}); }, Renders("GETDATE()")},
        {"one element", [] { return SQL()->Func(u"UPPER", C()->Field(u"Name")); },
         Renders("UPPER(c.Name)")},
        {"one text", [] { return SQL()->Func(u"COUNT", u"*"); }, Renders("COUNT('*')")},
        {"empty name",
         [] {
             // An empty name is accepted and leaves just the parenthesised arguments, here (1, 2).
             return SQL()->Func(u"", ValueArray{1, 2});
         },
         Renders("(1, 2)")},
        {"compared", [] { return SQL()->Func(u"LEN", ValueArray{C()->Field(u"Name")})->Gt(3); },
         Renders("LEN(c.Name) > 3")},
        {"aliased and compared",
         [] { return SQL()->Func(u"COUNT", ValueArray{O()->Field(u"Id")}, true)->As(u"n")->Eq(3); },
         Renders("COUNT(DISTINCT o.Id) AS n = 3")},
        {"nested calls",
         [] { return SQL()->Func(u"UPPER", SQL()->Func(u"LTRIM", C()->Field(u"Name"))); },
         Renders("UPPER(LTRIM(c.Name))")},
        {"Concat",
         [] {
             auto c = C();
             // Each item gets its own CONVERT because + in SQL Server adds numbers and joins only
             // text; the plain space goes through as the literal ' '.
             return SQL()->Concat(ValueArray{c->Field(u"First"), u" ", c->Field(u"Last")});
         },
         Renders("(CONVERT(nvarchar(max), c.First)+CONVERT(nvarchar(max), ' ')+CONVERT(nvarchar("
                 "max), c.Last))")},
        {"Concat AS",
         [] {
             auto c = C();
             return SQL()
                 ->Concat(ValueArray{c->Field(u"First"), c->Field(u"Last")})
                 ->As(u"FullName");
         },
         Renders("(CONVERT(nvarchar(max), c.First)+CONVERT(nvarchar(max), c.Last)) AS FullName")},
        {"Concat DISTINCT", [] { return SQL()->Concat(ValueArray{C()->Field(u"First")}, true); },
         Renders("DISTINCT (CONVERT(nvarchar(max), c.First))")},
        {"Concat()", [] { return SQL()->Concat(ValueArray{}); }, Renders("()")},
        {"Concat(one element)", [] { return SQL()->Concat(C()->Field(u"First")); },
         Renders("(CONVERT(nvarchar(max), c.First))")},
        {"a nested collection argument",
         [] {
             return SQL()->Func(u"F", ValueArray{1, NewCollection()});
         },
         Fails(5, "v must be a value, not an object (got a 'Collection')")},
        {"a nested array argument", [] { return SQL()->Func(u"F", ValueArray{ValueArray{1}}); },
         Fails(13, "Type mismatch")},
        {"Nothing as the one argument", [] { return SQL()->Func(u"F", nullptr); },
         Fails(5, "v must be a value, not an object (got a 'Nothing')")},
    });
}

TEST(FunctionTest, ArraysOtherThanVariantAreRefused) {
    const ValueArray texts({u"a", u"b"}, u"String");
    // std::function gives the two lambdas one type, which the braced list needs before the loop
    // can deduce its own.
    for (auto call : {std::function<void()>([&] { SQL()->Func(u"F", texts); }),
                      std::function<void()>([&] { SQL()->Concat(texts); })}) {
        // Nothing is rendered here: the error comes from Func and Concat themselves, unlike the
        // Fails rows above.
        const Raised raised = RaisedBy(call);
        EXPECT_EQ(raised.number, 5);
        EXPECT_EQ(raised.description, "Arguments must be a Collection or an array of Variant");
    }
}

TEST(FunctionTest, AClientCollectionIsKeptAndItsLaterItemsShow) {
    auto arguments = NewCollection();
    arguments->Add(1);
    arguments->Add(2);
    auto function = SQL()->Func(u"F", arguments);
    // As leaves the function it is called on without an alias: below, only aliased ends in AS x.
    auto aliased = function->As(u"x");
    auto concatenation = SQL()->Concat(arguments);
    // Added after all three trees exist, so a 3 in the text means that the tree still reads this
    // collection.
    arguments->Add(3);
    EXPECT_EQ(Sql(function), "F(1, 2, 3)");
    EXPECT_EQ(Sql(aliased), "F(1, 2, 3) AS x");
    // Concat reads the collection once, when it is called.
    EXPECT_EQ(Sql(concatenation), "(CONVERT(nvarchar(max), 1)+CONVERT(nvarchar(max), 2))");
}

}  // namespace
}  // namespace kestrel::testing
