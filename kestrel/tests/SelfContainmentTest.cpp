#include "SqlTestSupport.h"
#include "kestrel/model/Collection.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel::testing {
namespace {

std::string ContainsItself(const std::string& typeName) {
    return "The element contains itself: a " + typeName +
           " is part of its own SQL text, which would never end";
}

// A client element whose text is that of a library element it holds.
class Wrapper final : public SqlElement {
  public:
    explicit Wrapper(Ref<SqlElement> inner) : inner_(std::move(inner)) {}
    Text ToSql() override { return u"c" + inner_->ToSql(); }

  private:
    Ref<SqlElement> inner_;
};

TEST(SelfContainmentTest, AClientRenderingAPartBesideItIsNoLoop) {
    // Told to measure as soon as it writes a part again, the writer measures the whole text when
    // it meets H the second time, inside F; measuring asks the client, which renders F itself.
    // F is beside the client, not around it.
    auto h = SQL()->Func(u"H", Value(1));
    auto f = SQL()->Func(u"F", ValueArray{Value(h), Value(h)});
    auto g = SQL()->Func(u"G", ValueArray{Value(f), Value(MakeRef<Wrapper>(f))});
    const Text text = SqlWriter::Render(*g, SqlWriter::kLongestText, 0);
    EXPECT_EQ(ToUtf8(text), "G(F(H(1), H(1)), cF(H(1), H(1)))");
}

// Each tree is closed into a loop through a collection of arguments, which the test opens again
// afterwards so that the objects can go.
TEST(SelfContainmentTest, AnElementMetAgainWhileItIsWrittenRaises) {
    struct Case {
        std::string built;
        std::function<Ref<Object>(const Ref<Collection>&)> close;
        std::string typeName;
    };
    const Case cases[] = {
        {"a query filtered by a condition that holds the query",
         [](const Ref<Collection>& args) {
             auto query = SQL()->Table(u"T")->Where(SQL()->Func(u"EXISTS", args)->Eq(1));
             args->Add(query);
             return query;
         },
         "SqlQueryImpl"},
        {"a function whose arguments hold the function",
         [](const Ref<Collection>& args) {
             auto call = SQL()->Func(u"F", args);
             args->Add(call);
             return call;
         },
         "SqlNamedFunction"},
        {"a loop below the top, closed through a part that only the loop holds",
         [](const Ref<Collection>& args) {
             auto call = SQL()->Func(u"F", args);
             args->Add(SQL()->Func(u"G", ValueArray{Value(call)}));
             return SQL()->Func(u"H", ValueArray{Value(call)});
         },
         "SqlNamedFunction"},
        {"a loop through a client's element, whose text is a rendering of what holds it",
         [](const Ref<Collection>& args) {
             auto call = SQL()->Func(u"F", args);
             args->Add(Value(MakeRef<Wrapper>(call)));
             return call;
         },
         "SqlNamedFunction"},
        {"a loop below a long chain, where the writer schedules instead of nesting",
         [](const Ref<Collection>& args) {
             Ref<SqlCondition> chain = SQL()->Func(u"F", args)->Eq(1);
             for (int i = 0; i < 1000; ++i) {
                 chain = chain->And(SQL()->Table(u"T")->Field(u"A")->Eq(i));
             }
             args->Add(chain);
             return chain;
         },
         "SqlBinaryCondition"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.built);
        auto args = NewCollection();
        Ref<Object> tree = c.close(args);
        const Raised raised = RaisedBy([&] { Sql(tree); });
        EXPECT_EQ(raised.number, 5);
        EXPECT_EQ(raised.description, ContainsItself(c.typeName));
        // Open again, the same tree renders: nothing is left marked as being written.
        args->Remove(args->Count());
        EXPECT_EQ(RaisedBy([&] { Sql(tree); }).number, 0);
    }
}

TEST(SelfContainmentTest, ASharedPartMetTwiceIsNoLoop) {
    auto a = SQL()->Table(u"T")->Field(u"A")->Eq(1);
    EXPECT_EQ(Sql(a->And(a)->Or(a)), "(T.A = 1 AND T.A = 1 OR T.A = 1)");
    auto q = SQL()->Table(u"T")->Select({u"Id"});
    EXPECT_EQ(Sql(q->Union(q)), "((SELECT Id FROM T) UNION (SELECT Id FROM T))");
    auto args = NewCollection();
    args->Add(a);
    args->Add(a);
    EXPECT_EQ(Sql(SQL()->Func(u"F", args)), "F(T.A = 1, T.A = 1)");
}

}  // namespace
}  // namespace kestrel::testing
