/*
 * Pins how single values become SQL literals and how lists of values and elements are joined into
 * text. Values are checked at two moments: an object is refused as soon as its literal is made,
 * while arrays, dates out of range and numbers that aren't finite get through and raise when the
 * text is written. The last tests cover the separators in element lists and show that a list reads
 * its collection when it renders.
 */
#include <cmath>
#include <limits>

#include "SqlTestSupport.h"
#include "kestrel/entry/SqlUtils.h"
#include "kestrel/expressions/SqlElementList.h"
#include "kestrel/expressions/SqlKeyword.h"
#include "kestrel/expressions/SqlLiteral.h"
#include "kestrel/model/Collection.h"
#include "kestrel/model/OleDate.h"
#include "kestrel/model/TypeName.h"

namespace kestrel::testing {
namespace {

// The parts go in as year, month, day; leaving out the time gives midnight.
Value DateOf(int year, unsigned month, unsigned day, unsigned hour = 0, unsigned minute = 0,
             unsigned second = 0) {
    return Value::Date(OleDateFromParts({year, month, day, hour, minute, second}));
}

TEST(LiteralTest, ValuesRenderAsLiterals) {
    // value is only the label shown when a case fails; v is rendered and compared with text.
    struct Case {
        std::string value;
        Value v;
        std::string text;
    };
    // Dates come out as year-day-month with the seconds dropped: 2 November 2016, 22:56:08 gives
    // '2016-02-11 22:56'. The fraction of a date counts forward from midnight even below zero, so
    // -1.25 is 06:00 on the day before 30 December 1899. Currency counts ten-thousandths, so 15000
    // is 1.5, and a Decimal holds high bits, low bits, scale and sign, so {0, 5, 3, false} is
    // 0.005. The characters & and ( have the codes just below and above the quote and must not be
    // doubled.
    const Case cases[] = {
        {"Null", Value::Null(), "NULL"},
        {"Empty", Value::Empty(), "''"},
        {"empty string", u"", "''"},
        {"O'Brien", u"O'Brien", "'O''Brien'"},
        {"one quote", u"'", "''''"},
        {"a quote past four characters", u"abcd'", "'abcd'''"},
        {"a quote in each four", u"abc'efgh'ijklmn'", "'abc''efgh''ijklmn'''"},
        {"neighbours of the quote, no quote", u"&(&(&(&(&", "'&(&(&(&(&'"},
        {"line breaks and backslashes pass", u"a\r\n%\\b", "'a\r\n%\\b'"},
        {"true", true, "true"},
        {"false", false, "false"},
        {"42", 42, "42"},
        {"-7", -7, "-7"},
        {"0", 0, "0"},
        {"Long minimum", Value::Long(-2147483647 - 1), "-2147483648"},
        {"Integer", std::int16_t{-32768}, "-32768"},
        {"Byte", Value::Byte(255), "255"},
        {"whole Double", 3.0, "3"},
        {"large whole Double", 1e20, "100000000000000000000"},
        // SQL Server's numeric holds 38 digits: from 10^38 on, a float literal.
        {"Double below 10^38", 1e38, "99999999999999997748809823456034029568"},
        {"Double of 10^300", 1e300, "1E+300"},
        {"negative Double of 10^300", -1e300, "-1E+300"},
        {"Double of 39 digits", 1.5e39, "1.5E+39"},
        {"largest Double", std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {"Single below 10^38", 1e38f, "99999996802856924650656260769173209088"},
        {"Single of 39 digits", 3e38f, "3E+38"},
        {"negative zero", -0.0, "0"},
        {"1.5", 1.5, "1.5"},
        {"-0.125", -0.125, "-0.125"},
        {"0.1", 0.1, "0.1"},
        {"Single 0.1", 0.1f, "0.1"},
        {"Currency 1.5", Value::Currency(15000), "1.5"},
        {"Currency -0.0001", Value::Currency(-1), "-0.0001"},
        {"Currency whole", Value::Currency(-1230000), "-123"},
        {"Decimal 0.005", Value::Decimal({0, 5, 3, false}), "0.005"},
        {"Decimal 96-bit", Value::Decimal({0xFFFFFFFFu, 0xFFFFFFFFFFFFFFFFull, 0, true}),
         "-79228162514264337593543950335"},
        {"Decimal 1.50", Value::Decimal({0, 150, 2, false}), "1.5"},
        {"2 November 2016, 22:56:08", DateOf(2016, 11, 2, 22, 56, 8), "'2016-02-11 22:56'"},
        {"5 January 2017, midnight", DateOf(2017, 1, 5), "'2017-05-01 00:00'"},
        {"a time of day alone", Value::Date(0.5), "'1899-30-12 12:00'"},
        {"before the zero day", Value::Date(-1.25), "'1899-29-12 06:00'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Sql(SqlUtils::NewLiteral(c.v)), c.text);
    }
}

TEST(LiteralTest, ObjectsAreRefusedWhenTheLiteralIsMade) {
    for (const Value& v : {Value(nullptr), Value(NewCollection())}) {
        const Raised raised = RaisedBy([&] { SqlUtils::NewLiteral(v); });
        EXPECT_EQ(raised.number, 5);
        EXPECT_EQ(raised.source, "SqlLiteral");
        EXPECT_EQ(raised.description,
                  "v must be a value, not an object (got a '" + ToUtf8(TypeName(v)) + "')");
    }
    // An array doesn't count as an object in this check, so the literal is made and the type
    // mismatch comes only from ToSql.
    auto array = SqlUtils::NewLiteral(ValueArray{1});
    EXPECT_EQ(RaisedBy([&] { array->ToSql(); }).number, 13);
    // A thousand million days lies millions of years past the last four-digit year, but the range
    // is checked only when the text is written.
    auto outOfRange = SqlUtils::NewLiteral(Value::Date(1e9));
    EXPECT_EQ(RaisedBy([&] { outOfRange->ToSql(); }).number, 6);
}

// No SQL text stands for these: "inf" would even read as a column name.
TEST(LiteralTest, NumbersThatAreNotFiniteOverflowWhenWritten) {
    const double infinity = std::numeric_limits<double>::infinity();
    const Value values[] = {std::nan(""),
                            -std::nan(""),
                            infinity,
                            -infinity,
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
    for (const Value& v : values) {
        SCOPED_TRACE(ToUtf8(TypeName(v)));
        // The value is tried alone, in a comparison, inside an IN list and as a SELECT entry, and
        // must raise the same overflow in all four places.
        EXPECT_EQ(RaisedBy([&] { Sql(SqlUtils::NewLiteral(v)); }).number, 6);
        EXPECT_EQ(RaisedBy([&] { Sql(SQL()->Table(u"T")->Field(u"A")->Eq(v)); }).number, 6);
        EXPECT_EQ(RaisedBy([&] { Sql(SQL()->Table(u"T")->Field(u"A")->In({1, v})); }).number, 6);
        EXPECT_EQ(RaisedBy([&] { Sql(SQL()->Table(u"T")->Select({v})); }).number, 6);
    }
}

TEST(LiteralTest, ElementListsJoinTheirItems) {
    auto list = [](std::vector<Value> items) {
        return SqlUtils::NewElementList(MakeRef<Collection>(std::move(items)), u", ");
    };
    ExpectCases({
        {"values",
         [&] {
             return list({1, u"O'Brien", Value::Null(), true});
         },
         Renders("1, 'O''Brien', NULL, true")},
        {"none", [&] { return list({}); }, Renders("")},
        {"one element", [&] { return list({SqlUtils::NewKeyword(u"A")}); }, Renders("A")},
        {"an empty element, then 1",
         [&] {
             // Nothing has been written when the 1 arrives, so it gets no separator and the empty
             // element leaves no trace.
             return list({SqlUtils::NewKeyword(u""), 1});
         },
         Renders("1")},
        {"1, then an empty element",
         [&] {
             // With 1 already written, the empty element still gets its separator, which leaves
             // the gap in 1, , 2.
             return list({1, SqlUtils::NewKeyword(u""), 2});
         },
         Renders("1, , 2")},
        {"a collection among the items",
         [&] {
             return list({1, NewCollection()});
         },
         Fails(5, "v must be a value, not an object (got a 'Collection')")},
        {"the first failing item ends it",
         [&] {
             // Both items would fail, the first with 13 and the second with 5, so the number shows
             // which was reached first.
             return list({SqlUtils::NewLiteral(ValueArray{}), NewCollection()});
         },
         Fails(13, "Type mismatch")},
        {"keyword", [] { return SqlUtils::NewKeyword(u"nvarchar(max)"); },
         Renders("nvarchar(max)")},
    });
}

TEST(LiteralTest, AnElementListSeesItemsItsMakerAddsLater) {
    auto items = NewCollection();
    auto list = SqlUtils::NewElementList(items, u" | ");
    EXPECT_EQ(Sql(list), "");
    items->Add(u"a");
    items->Add(2);
    EXPECT_EQ(Sql(list), "'a' | 2");
}

}  // namespace
}  // namespace kestrel::testing
