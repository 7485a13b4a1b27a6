#include <climits>

#include "SqlTestSupport.h"
#include "kestrel/model/Collection.h"
#include "kestrel/model/ToText.h"
#include "kestrel/model/TypeName.h"
#include "kestrel/util/Utils.h"

namespace kestrel::testing {
namespace {

using Utils::ArraySize;
using Utils::ArrayToList;
using Utils::JoinList;
using Utils::ToArgumentList;

std::vector<Value> Items(const ValueList& list) {
    std::vector<Value> items;
    for (std::int32_t i = 1; i <= list.Count(); ++i) {
        items.push_back(list.Item(i));
    }
    return items;
}

std::string Describe(const Value& v) {
    return v.Kind() == ValueKind::String ? ToUtf8(v.StringValue()) : ToUtf8(TypeName(v));
}

std::vector<std::string> Described(const ValueList& list) {
    std::vector<std::string> texts;
    for (const Value& v : Items(list)) {
        texts.push_back(Describe(v));
    }
    return texts;
}

TEST(UtilsTest, ToArgumentListAcceptsItsThreeForms) {
    auto c = NewCollection();
    const ValueArray ab{u"a", u"b"};
    struct Case {
        std::string origList;
        Value value;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"a, b", ab, {"a", "b"}},
        {"empty", ValueArray{}, {}},
        {"c, a", ValueArray{c, u"a"}, {"Collection", "a"}},
        {"[a, b]", ValueArray{Value(ab)}, {"a", "b"}},
        {"[[x]]", ValueArray{Value(ValueArray{Value(ValueArray{u"x"})})}, {"Variant()"}},
        {"[texts]", ValueArray{Value(ValueArray({u"a"}, u"String"))}, {"String()"}},
        {"lower bound 5", ValueArray({u"a", u"b"}, u"Variant", 5), {"a", "b"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.origList);
        EXPECT_EQ(Described(*ToArgumentList(k.value)), k.items);
    }
    EXPECT_EQ(ToArgumentList(ValueArray{c}), c);
}

TEST(UtilsTest, ToArgumentListRefusesWhatItCannotRead) {
    auto c = NewCollection();
    const Raised notAnArray = RaisedBy([] { ToArgumentList(u"a"); });
    EXPECT_EQ(notAnArray.number, 5);
    EXPECT_EQ(notAnArray.description,
              "Invalid type passed for origList parameter. Expected a Variant(), but got String");
    const Raised collectionLast = RaisedBy([&] { ToArgumentList(ValueArray{u"a", c}); });
    EXPECT_EQ(collectionLast.number, 5);
    EXPECT_EQ(collectionLast.description,
              "Invalid calling convention: the called method expects either an array of "
              "arguments, or a single Collection containing the arguments, or a single-element "
              "array containing a Variant().");
}

TEST(UtilsTest, SelectKeepsArraysAndCollectionsAsOneItem) {
    auto t = SQL()->Table(u"T");
    auto c = NewCollection();
    c->Add(u"x");
    EXPECT_EQ(Sql(t->Select({u"a", u"b"})), "SELECT a, b FROM T");
    EXPECT_EQ(RaisedBy([&] { Sql(t->Select({c})); }).number, 13);
    EXPECT_EQ(RaisedBy([&] { Sql(t->Select({Value(ValueArray{u"a"})})); }).number, 13);
    EXPECT_EQ(RaisedBy([&] { t->Select({u"a", c}); }).number, 0);
}

TEST(UtilsTest, ArraySizeCountsTheFirstDimensionIn32Bits) {
    EXPECT_EQ(ArraySize(ValueArray{}), 0);
    EXPECT_EQ(ArraySize(ValueArray({1, 2, 3}, u"Variant", -1)), 3);
    EXPECT_EQ(ArraySize(ValueArray(u"Long", {{1, 2}, {0, 3}}, std::vector<Value>(6, Value(0)))), 2);
    // The upper bound wraps past the largest 32-bit number; the size no longer fits.
    const Raised overflow = RaisedBy([] { ArraySize(ValueArray({1, 2}, u"Variant", INT32_MAX)); });
    EXPECT_EQ(overflow.number, 6);
    EXPECT_EQ(overflow.description, "Overflow");
    const Raised notAnArray = RaisedBy([] { ArraySize(Value::Null()); });
    EXPECT_EQ(notAnArray.number, 5);
    EXPECT_EQ(notAnArray.description, "ArraySize: arr is not an array (it's a Null)");
}

TEST(UtilsTest, ArrayToListRunsInStorageOrder) {
    // Two rows and three columns, the first index fastest.
    const ValueArray grid(u"Variant", {{0, 2}, {0, 3}}, {u"a", u"b", u"c", u"d", u"e", u"f"});
    EXPECT_EQ(Described(*ArrayToList(grid)),
              (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
}

TEST(UtilsTest, AnEmptyLaterDimensionMakesAnEmptyArray) {
    const ValueArray twoByZero(u"Variant", {{0, 2}, {0, 0}}, {});
    EXPECT_EQ(ArrayToList(twoByZero)->Count(), 0);
}

TEST(UtilsTest, JoinListPutsTheSeparatorAfterNonEmptyText) {
    const std::pair<std::vector<Value>, std::string> cases[] = {
        {{u"a", u"b", u"c"}, "a, b, c"},
        {{}, ""},
        {{u"x"}, "x"},
        {{u"", u"a", u"", u"b"}, "a, , b"},
        {{1, u"b"}, "1, b"},
    };
    for (const auto& [items, joined] : cases) {
        EXPECT_EQ(ToUtf8(JoinList(Collection(items), u", ")), joined);
    }
}

}  // namespace
}  // namespace kestrel::testing
