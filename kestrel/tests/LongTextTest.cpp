#include "SqlTestSupport.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel::testing {
namespace {

// Every link holds the previous link twice, so the text doubles with each link.
Ref<SqlCondition> Doubled(int links) {
    Ref<SqlCondition> top = SQL()->Table(u"T")->Field(u"A")->Eq(1);
    for (int i = 0; i < links; ++i) {
        top = top->And(top);
    }
    return top;
}

// Deeper than the writer nests, so that most of it is written from the writer's queue.
Ref<SqlCondition> LongChain() {
    const auto link = SQL()->Table(u"T")->Field(u"A")->Eq(1);
    Ref<SqlCondition> chain = link;
    for (int i = 1; i < 1000; ++i) {
        chain = chain->And(link);
    }
    return chain;
}

// Text repeated with no part met again: one long literal or text value (all quotes, each doubled)
// in every item of a list, a client's long text in every place the client stands, a long table
// name before each of its columns.
constexpr std::size_t kLong = 5000;

Ref<Object> LongLiteralListed() {
    const Value literal = Value::FromObject(SQL()->Unicode(Text(kLong, u'\'')));
    return SQL()->Table(u"T")->Field(u"A")->InArray(Value(ValueArray(std::vector(40, literal))));
}

Ref<Object> LongValueListed() {
    const Value text(Text(kLong, u'\''));  // written a quote at a time, each doubled
    return SQL()->Table(u"T")->Field(u"A")->In(ValueArray(std::vector(40, text)));
}

class LongClientText final : public SqlElement {
  public:
    Text ToSql() override { return Text(kLong, u'c'); }
};

Ref<Object> LongClientTextListed() {
    const Value client = Value::FromObject(MakeRef<LongClientText>());
    return SQL()->Table(u"T")->Field(u"A")->In(ValueArray(std::vector(40, client)));
}

Ref<Object> LongNameBeforeEachColumn() {
    const auto table = SQL()->Table(Text(kLong, u't'));
    std::vector<Value> columns;
    for (int i = 0; i < 40; ++i) {
        columns.push_back(Value::FromObject(table->Field(u"C")));
    }
    return table->Select(ValueArray(std::move(columns)));
}

// The real longest text is a gigabyte and more; the writer takes a smaller one for the tests.
Text RenderedWithin(const Ref<Object>& element, std::size_t longest,
                    std::size_t repeatedBeforeMeasuring = SqlWriter::kRepeatedBeforeMeasuring) {
    return SqlWriter::Render(*As<SqlElement>(element), longest, repeatedBeforeMeasuring);
}

TEST(LongTextTest, ATextOneCharacterPastTheLongestRaisesOutOfMemory) {
    const std::pair<std::string, Ref<Object>> cases[] = {
        {"a short text, within the writer's first buffer", SQL()->Table(u"T")->Field(u"A")->Eq(1)},
        {"a long chain, written partly from the writer's queue", LongChain()},
        {"shared parts written each time they appear", Doubled(10)},
        {"a text that passes the limit where a shared part is written again",
         [] {
             auto query = SQL()->Table(u"T")->Select({u"a"});
             return Ref<Object>(query->Union(query));
         }()},
        {"a long literal in every item of a list", LongLiteralListed()},
        {"a long text value in every item of a list", LongValueListed()},
        {"a client's long text in every item of a list", LongClientTextListed()},
        {"a long table name before each of its columns", LongNameBeforeEachColumn()},
    };
    // As the writer writes, and as it does once it measures the whole first.
    for (const std::size_t measuring : {SqlWriter::kRepeatedBeforeMeasuring, std::size_t{0}}) {
        for (const auto& [built, element] : cases) {
            SCOPED_TRACE(built + (measuring == 0 ? ", measured first" : ""));
            const std::string text = Sql(element);
            EXPECT_EQ(ToUtf8(RenderedWithin(element, text.size(), measuring)), text);
            const Raised raised =
                RaisedBy([&, &element = element] {  // clang 14 cannot capture a binding itself
                    RenderedWithin(element, text.size() - 1, measuring);
                });
            EXPECT_EQ(raised.number, 7);
            EXPECT_EQ(raised.description, "Out of memory");
            // Nothing is left marked as being written: the same tree renders again.
            EXPECT_EQ(Sql(element), text);
        }
    }
}

TEST(LongTextTest, SharedPartsThatMultiplyTheTextPastAnyMemoryEndWithAnError) {
    // 2^60 comparisons: the text would never end, or end the process, if it were written out.
    const auto tree = Doubled(60);
    EXPECT_EQ(RaisedBy([&] { RenderedWithin(tree, std::size_t{1} << 20); }).number, 7);
}

TEST(LongTextTest, ATextPastTheRealLimitIsRefusedBeforeAnyOfItIsWritten) {
    // Or'ed with itself 40 times: 2^40 comparisons, known to be too long from one measuring of
    // each shared part, not after a gigabyte of writing.
    Ref<SqlCondition> tree = SQL()->Table(u"T")->Field(u"A")->Eq(1);
    for (int i = 0; i < 40; ++i) {
        tree = tree->Or(tree);
    }
    const Raised raised = RaisedBy([&] { tree->ToSql(); });
    EXPECT_EQ(raised.number, 7);
    EXPECT_EQ(raised.description, "Out of memory");
}

}  // namespace
}  // namespace kestrel::testing
