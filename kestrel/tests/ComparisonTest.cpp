/*
 * Checks the SQL text of each field comparison and the point at which a bad operand is refused. A
 * comparison is built from a field of a sample relation, then rendered and matched with an exact
 * text or error. Some operands are refused by the comparison call itself, others pass and fail
 * only in rendering, and the first two tests keep these groups apart. The last test checks that
 * building a comparison leaves its field and operands unchanged.
 */
#include "SqlTestSupport.h"
#include "kestrel/model/Collection.h"

namespace kestrel::testing {
namespace {

// Eq and NotEq turn Null into IS NULL and IS NOT NULL, while Empty is compared as ''. Like makes
// its operand text, turns * into % and then quotes it: a?b%_[*' becomes 'a?b%_[%''' with its quote
// doubled and the other characters kept. An empty list gives a constant condition, 1 = 0 for In
// since nothing is in it, and 1 = 1 for NotIn.
TEST(ComparisonTest, ComparisonsRenderExactly) {
    ExpectCases({
        {"Eq(5)", [] { return O()->Field(u"Status")->Eq(5); }, Renders("o.Status = 5")},
        {"Eq(open)", [] { return O()->Field(u"Status")->Eq(u"open"); },
         Renders("o.Status = 'open'")},
        {"Eq(O'Brien)", [] { return C()->Field(u"Name")->Eq(u"O'Brien"); },
         Renders("c.Name = 'O''Brien'")},
        {"Eq(Null)", [] { return O()->Field(u"ShippedOn")->Eq(Value::Null()); },
         Renders("o.ShippedOn IS NULL")},
        {"NotEq(Null)", [] { return O()->Field(u"ShippedOn")->NotEq(Value::Null()); },
         Renders("o.ShippedOn IS NOT NULL")},
        {"NotEq(5)", [] { return O()->Field(u"Status")->NotEq(5); }, Renders("o.Status != 5")},
        {"Eq(field)", [] { return O()->Field(u"CustomerId")->Eq(C()->Field(u"Id")); },
         Renders("o.CustomerId = c.Id")},
        {"Lt", [] { return O()->Field(u"Qty")->Lt(10); }, Renders("o.Qty < 10")},
        {"Gt", [] { return O()->Field(u"Qty")->Gt(10); }, Renders("o.Qty > 10")},
        {"Lte", [] { return O()->Field(u"Qty")->Lte(10); }, Renders("o.Qty <= 10")},
        {"Gte", [] { return O()->Field(u"Qty")->Gte(10); }, Renders("o.Qty >= 10")},
        {"Eq(Empty)", [] { return O()->Field(u"Status")->Eq(Value::Empty()); },
         Renders("o.Status = ''")},
        {"Eq(true)", [] { return O()->Field(u"Done")->Eq(true); }, Renders("o.Done = true")},
        {"Eq(array) fails when rendered", [] { return O()->Field(u"Status")->Eq(ValueArray{1}); },
         Fails(13, "Type mismatch")},
        {"Like(Sm*)", [] { return C()->Field(u"Name")->Like(u"Sm*"); },
         Renders("c.Name LIKE 'Sm%'")},
        {"Like(Smith)", [] { return C()->Field(u"Name")->Like(u"Smith"); },
         Renders("c.Name LIKE 'Smith'")},
        {"NotLike(*test*)", [] { return C()->Field(u"Name")->NotLike(u"*test*"); },
         Renders("c.Name NOT LIKE '%test%'")},
        {"Like(5) quotes the number", [] { return C()->Field(u"Code")->Like(5); },
         Renders("c.Code LIKE '5'")},
        {"only * is translated", [] { return C()->Field(u"Name")->Like(u"a?b%_[*'"); },
         Renders("c.Name LIKE 'a?b%_[%'''")},
        {"Like(true)", [] { return C()->Field(u"Flag")->Like(true); },
         Renders("c.Flag LIKE 'True'")},
        {"Like(Empty)", [] { return C()->Field(u"Name")->Like(Value()); },
         Renders("c.Name LIKE ''")},
        {"In(1, 2, 3)",
         [] {
             return O()->Field(u"Status")->In({1, 2, 3});
         },
         Renders("o.Status IN (1, 2, 3)")},
        {"NotIn(a, b)",
         [] {
             return O()->Field(u"Code")->NotIn({u"a", u"b"});
         },
         Renders("o.Code NOT IN ('a', 'b')")},
        {"In(field, 7)",
         [] {
             // Items follow their own kind: the field renders as a column and the number as a
             // literal, in the order given.
             return O()->Field(u"CustomerId")->In({C()->Field(u"Id"), 7});
         },
         Renders("o.CustomerId IN (c.Id, 7)")},
        {"In(1, Null)",
         [] {
             // Null within a list stays the literal NULL; the IS NULL form belongs to Eq alone.
             return O()->Field(u"Status")->In({1, Value::Null()});
         },
         Renders("o.Status IN (1, NULL)")},
        {"In()", [] { return O()->Field(u"Status")->In({}); }, Renders("1 = 0")},
        {"NotIn()", [] { return O()->Field(u"Status")->NotIn({}); }, Renders("1 = 1")},
        {"In(query)", [] { return O()->Field(u"CustomerId")->In({C()->Select({u"Id"})}); },
         Renders("o.CustomerId IN SELECT Id FROM Customers c")},
        {"In(union, ignored)",
         [] {
             // A relation in first place is taken as the subquery, and the 5 after it is dropped.
             // The outer parentheses are part of the union's own text, since In adds none around a
             // relation, as the plain query case shows.
             auto u = C()->Select({u"Id"})->Union(C()->Select({u"Id"}));
             return O()->Field(u"CustomerId")->In({u, 5});
         },
         Renders("o.CustomerId IN ((SELECT Id FROM Customers c) UNION (SELECT Id FROM Customers "
                 "c))")},
        {"a relation later in the list is an ordinary item",
         [] {
             // Only the first item decides the form. With 5 in front this is a parenthesised list,
             // and the relation adds its own text as one of the items.
             return O()->Field(u"CustomerId")->In({5, C()});
         },
         Renders("o.CustomerId IN (5, Customers c)")},
        {"In(one array) is one item that fails",
         [] {
             // Wrapping the array in a Value keeps it a single item, so it is not taken as the two
             // items 1 and 2.
             return O()->Field(u"Status")->In({Value(ValueArray{1, 2})});
         },
         Fails(13, "Type mismatch")},
        {"In(one collection) is one item that fails",
         [] { return O()->Field(u"Status")->In({NewCollection()}); },
         Fails(5, "v must be a value, not an object (got a 'Collection')")},
        {"In(Nothing) fails when rendered",
         [] {
             // The call accepts the missing object; it is refused only when the list is written,
             // and the message names it 'Nothing'.
             return O()->Field(u"Status")->In({1, nullptr});
         },
         Fails(5, "v must be a value, not an object (got a 'Nothing')")},
    });
}

// These calls raise before anything is rendered. Ordered comparisons have no IS NULL form to fall
// back on, so Null is refused with the operator in the message. Like converts its pattern to text
// during the call, which is why an array fails here with 13, whereas Eq accepts an array and fails
// in rendering.
TEST(ComparisonTest, RefusedRightHandSidesRaiseAtOnce) {
    auto field = [] { return O()->Field(u"Qty"); };
    // The call is stored rather than made, so that filling the table raises nothing and each error
    // is caught for its own row.
    struct Refusal {
        std::string call;
        std::function<void()> run;
        std::int32_t number;
        std::string description;
    };
    // The lambdas hold `field` by reference, so they must run before this test body ends, as the
    // loop below does.
    const Refusal refusals[] = {
        {"Lt(Null)", [&] { field()->Lt(Value::Null()); }, 5,
         "Unexpected Null value in < comparison."},
        {"Gt(Null)", [&] { field()->Gt(Value::Null()); }, 5,
         "Unexpected Null value in > comparison."},
        {"Lte(Null)", [&] { field()->Lte(Value::Null()); }, 5,
         "Unexpected Null value in <= comparison."},
        {"Gte(Null)", [&] { field()->Gte(Value::Null()); }, 5,
         "Unexpected Null value in >= comparison."},
        {"Gt(Nothing)", [&] { field()->Gt(nullptr); }, 5,
         "Unexpected condition argument of type 'Nothing'"},
        {"Eq(collection)", [&] { field()->Eq(NewCollection()); }, 5,
         "Unexpected condition argument of type 'Collection'"},
        {"Like(field)", [&] { C()->Field(u"Name")->Like(C()->Field(u"Nick")); }, 5,
         "Unexpected condition argument of type 'SqlFieldImpl'"},
        {"NotLike(Nothing)", [&] { field()->NotLike(nullptr); }, 5,
         "Unexpected condition argument of type 'Nothing'"},
        {"Like(Null)", [&] { field()->Like(Value::Null()); }, 94, "Invalid use of Null"},
        {"NotLike(array)", [&] { field()->NotLike(ValueArray{u"a"}); }, 13, "Type mismatch"},
    };
    for (const Refusal& r : refusals) {
        // Names the row in a failure message; EXPECT_EQ does not stop the loop, so several rows
        // can fail in one run.
        SCOPED_TRACE(r.call);
        const Raised raised = RaisedBy(r.run);
        EXPECT_EQ(raised.number, r.number);
        EXPECT_EQ(raised.description, r.description);
    }
}

TEST(ComparisonTest, ComparingLeavesTheFieldAndTheValuesAsTheyWere) {
    auto t = C();
    auto field = t->Field(u"Id");
    auto list = NewCollection();
    list->Add(1);
    // Built but not rendered, because a collection as an item raises in rendering. The checks that
    // follow look at what building alone might have changed: the field's text and the list's
    // count.
    auto condition = field->In({list});
    EXPECT_EQ(Sql(field), "c.Id");
    EXPECT_EQ(list->Count(), 1);
    auto inList = field->In({1, 2});
    // Rendering the same condition twice must give the same text, so writing the list may not use
    // up its items.
    EXPECT_EQ(Sql(inList), Sql(inList));
}

}  // namespace
}  // namespace kestrel::testing
