#include <string>
#include <thread>

#include "SqlTestSupport.h"
#include "kestrel/model/Collection.h"

namespace kestrel::testing {
namespace {

// Deep enough that rendering or releasing by recursion would exhaust the machine stack.
constexpr int kDepth = 100000;

std::string Repeated(const std::string& piece, int times) {
    std::string text;
    text.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(DeepTreeTest, ALongAndChainRendersAndIsReleased) {
    auto t = SQL()->Table(u"T");
    auto a = t->Field(u"A")->Eq(1);
    Ref<SqlCondition> chain = a;
    for (int i = 1; i < kDepth; ++i) {
        chain = chain->And(a);
    }
    const std::string text = Sql(chain);
    EXPECT_EQ(text, "T.A = 1" + Repeated(" AND T.A = 1", kDepth - 1));
    chain.reset();
    EXPECT_EQ(Sql(a), "T.A = 1");
}

TEST(DeepTreeTest, ATreeMadeOnOneThreadIsReleasedOnAnother) {
    Ref<SqlCondition> chain = SQL()->Table(u"T")->Field(u"A")->Eq(0);
    std::thread([&] {
        for (int i = 1; i < 1000; ++i) {
            chain = chain->And(SQL()->Table(u"T")->Field(u"A")->Eq(i));
        }
    }).join();
    const std::string text = Sql(chain);
    std::thread([&] { chain.reset(); }).join();
    EXPECT_EQ(text.substr(0, 20), "T.A = 0 AND T.A = 1 ");
    // This thread makes new objects from memory the other thread gave back, or from its own.
    EXPECT_EQ(Sql(SQL()->Table(u"T")->Field(u"A")->Eq(1)), "T.A = 1");
}

TEST(DeepTreeTest, NestedDerivedTablesRenderAndAreReleased) {
    Ref<SqlRelation> query = SQL()->Table(u"T");
    for (int i = 0; i < kDepth; ++i) {
        query = query->Select({u"*"})->As(u"q");
    }
    const std::string text = Sql(query);
    EXPECT_EQ(text, Repeated("(SELECT * FROM ", kDepth) + "T" + Repeated(") q", kDepth));
}

TEST(DeepTreeTest, NestedOrJoinAndUnionChainsRender) {
    auto t = SQL()->Table(u"T");
    auto a = t->Field(u"A")->Eq(1);
    Ref<SqlCondition> either = a;
    Ref<SqlRelation> joined = t;
    Ref<SqlRelation> united = t;
    for (int i = 1; i < kDepth; ++i) {
        either = either->Or(a);
        joined = joined->Join(t)->On(a);
        united = united->Union(t);
    }
    EXPECT_EQ(Sql(either),
              Repeated("(", kDepth - 1) + "T.A = 1" + Repeated(" OR T.A = 1)", kDepth - 1));
    EXPECT_EQ(Sql(joined),
              Repeated("(", kDepth - 1) + "T" + Repeated(" INNER JOIN T ON T.A = 1)", kDepth - 1));
    EXPECT_EQ(Sql(united), Repeated("((", kDepth - 1) + "T" + Repeated(") UNION (T))", kDepth - 1));
}

TEST(DeepTreeTest, AnErrorAtTheBottomOfADeepTreeReachesTheCaller) {
    auto t = SQL()->Table(u"T");
    Ref<SqlCondition> chain = t->Where(nullptr)->Field(u"Id")->Eq(1);
    for (int i = 1; i < kDepth; ++i) {
        chain = chain->And(t->Field(u"A")->Eq(i));
    }
    const Raised raised = RaisedBy([&] { Sql(chain); });
    EXPECT_EQ(raised.number, 5);
    EXPECT_EQ(raised.description,
              "Error generating SQL near field name 'Id': Name is not implemented for "
              "SqlQueryImpl");
}

TEST(DeepTreeTest, ADeepChainOfFunctionCallsRendersAndIsReleased) {
    Ref<SqlField> call = SQL()->Table(u"T")->Field(u"A");
    for (int i = 0; i < kDepth; ++i) {
        call = SQL()->Func(u"F", call);
    }
    EXPECT_EQ(Sql(call), Repeated("F(", kDepth) + "T.A" + Repeated(")", kDepth));
}

// An item deep enough to be written later than its list reached it: the items after it, and
// their separators, still follow it in order.
TEST(DeepTreeTest, AListGoesOnAfterADeepItem) {
    auto t = SQL()->Table(u"T");
    auto a = t->Field(u"A")->Eq(1);
    Ref<SqlCondition> chain = a;
    for (int i = 1; i < 1000; ++i) {
        chain = chain->And(a);
    }
    const std::string chainText = "T.A = 1" + Repeated(" AND T.A = 1", 999);
    EXPECT_EQ(Sql(SQL()->Func(u"F", ValueArray{chain, 2, chain, u"x"})),
              "F(" + chainText + ", 2, " + chainText + ", 'x')");
    EXPECT_EQ(Sql(t->Select({u"*", t->Field(u"C")})->Where(chain)->Where(t->Field(u"B")->Eq(2))),
              "SELECT *, T.C FROM T WHERE " + chainText + " AND T.B = 2");
}

TEST(DeepTreeTest, CollectionsHoldingCollectionsAreReleasedAndASharedItemSurvives) {
    auto shared = SQL()->Table(u"T")->Field(u"A");
    auto outer = NewCollection();
    auto inner = outer;
    for (int i = 0; i < kDepth; ++i) {
        auto next = NewCollection();
        inner->Add(shared);
        inner->Add(u"text");
        inner->Add(next);
        inner = next;
    }
    inner.reset();
    outer.reset();
    EXPECT_EQ(Sql(shared), "T.A");
}

}  // namespace
}  // namespace kestrel::testing
