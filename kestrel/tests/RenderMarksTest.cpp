// A tree may move between threads, one thread at a time. Each thread numbers its renderings from
// one, so what a rendering learns about a tree must not outlive it: the next thread's first
// rendering has the same number.
#include <thread>

#include "SqlTestSupport.h"

namespace kestrel::testing {
namespace {

// A client's element whose first request for its text fails.
class FailsOnce final : public SqlElement {
  public:
    Text ToSql() override {
        if (!failed_) {
            failed_ = true;
            throw KestrelError(1234, u"not yet", u"Client.Element");
        }
        return u"x";
    }

  private:
    bool failed_ = false;
};

class Fixed final : public SqlElement {
  public:
    Text ToSql() override { return u"y"; }
};

std::string SqlOnANewThread(const Ref<Object>& tree) {
    std::string text;
    std::thread([&] { text = Sql(tree); }).join();
    return text;
}

Raised RaisedOnANewThread(const std::function<void()>& call) {
    Raised raised;
    std::thread([&] { raised = RaisedBy(call); }).join();
    return raised;
}

TEST(RenderMarksTest, ATreeRendersTheSameOnEachThreadItMovesTo) {
    // A part held twice and a client's element: both leave marks in a rendering.
    const auto total = SQL()->Table(u"T")->Field(u"Total");
    const auto twice = total->Eq(MakeRef<Fixed>())->Or(total->Eq(1));
    const auto tree = twice->And(twice);
    const std::string text = Sql(tree);
    EXPECT_EQ(SqlOnANewThread(tree), text);
    EXPECT_EQ(SqlOnANewThread(tree), text);
    EXPECT_EQ(Sql(tree), text);
}

TEST(RenderMarksTest, ARenderingThatFailedOnOneThreadLeavesNothingForTheNext) {
    const auto client = MakeRef<FailsOnce>();
    const auto part = SQL()->Table(u"T")->Field(u"A")->Eq(client);
    const auto tree = part->Or(part);
    EXPECT_EQ(RaisedOnANewThread([&] { Sql(tree); }).number, 1234);
    EXPECT_EQ(SqlOnANewThread(tree), "(T.A = x OR T.A = x)");
    EXPECT_EQ(Sql(tree), "(T.A = x OR T.A = x)");
}

}  // namespace
}  // namespace kestrel::testing
