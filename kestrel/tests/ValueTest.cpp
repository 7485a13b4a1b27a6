#include <optional>

#include <gtest/gtest.h>

#include "kestrel/model/Collection.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/OleDate.h"
#include "kestrel/model/TextEncoding.h"
#include "kestrel/model/ToText.h"
#include "kestrel/model/TypeName.h"
#include "kestrel/model/ValueArray.h"

namespace kestrel {
namespace {

struct TypeNameCase {
    Value value;
    Text expected;
};

TEST(ValueTest, TypeNamesAreThePlatformTexts) {
    const TypeNameCase cases[] = {
        {Value::Empty(), u"Empty"},
        {Value::Null(), u"Null"},
        {true, u"Boolean"},
        {Value::Byte(1), u"Byte"},
        {std::int16_t{1}, u"Integer"},
        {1, u"Long"},
        {1.5f, u"Single"},
        {1.5, u"Double"},
        {Value::Currency(15000), u"Currency"},
        {Value::Decimal({}), u"Decimal"},
        {Value::Date(0), u"Date"},
        {u"x", u"String"},
        {Value::Error(-2147352572), u"Error"},
        {nullptr, u"Nothing"},
        {NewCollection(), u"Collection"},
        {ValueArray{}, u"Variant()"},
        {ValueArray{1, u"a"}, u"Variant()"},
        {ValueArray({u"a", u"b"}, u"String"), u"String()"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TypeName(c.value), c.expected);
    }
}

TEST(ValueTest, NullObjectReferencePassesTheObjectTest) {
    const Value nothing = nullptr;
    EXPECT_TRUE(nothing.IsObject());
    EXPECT_FALSE(nothing.IsNull());
    EXPECT_FALSE(nothing.IsEmpty());
}

TEST(ValueTest, ToTextIsTheSameInEveryLocale) {
    struct Case {
        Value value;
        Text expected;
    };
    const Case cases[] = {
        {Value::Empty(), u""},
        {true, u"True"},
        {false, u"False"},
        {-42, u"-42"},
        {1.5, u"1.5"},
        {-0.125, u"-0.125"},
        {0.1, u"0.1"},
        {1e-7, u"1e-07"},
        {2.0, u"2"},
        {Value::Currency(12345), u"1.2345"},
        {Value::Decimal({0, 1000, 3, true}), u"-1"},
        {Value::Date(OleDateFromParts({2016, 11, 2, 22, 56, 8})), u"2016-11-02 22:56:08"},
        {Value::Date(OleDateFromParts({2017, 1, 5})), u"2017-01-05"},
        {Value::Date(0.75), u"18:00:00"},
        {Value::Date(0), u"1899-12-30 00:00:00"},
        {u"text", u"text"},
        {Value::Error(448), u"Error 448"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToText(c.value), c.expected);
    }
}

TEST(ValueTest, ValuesWithoutTextFormRaiseThePlatformErrors) {
    const std::pair<Value, std::int32_t> cases[] = {
        {Value::Null(), 94},   {ValueArray{1}, 13},    {nullptr, 13},
        {NewCollection(), 13}, {Value::Date(1e12), 6},
    };
    for (const auto& [value, number] : cases) {
        try {
            ToText(value);
            ADD_FAILURE() << "no error for " << ToUtf8(TypeName(value));
        } catch (const KestrelError& error) {
            EXPECT_EQ(error.Number(), number);
        }
    }
}

TEST(ValueTest, DatesSplitToTheNearestSecond) {
    EXPECT_EQ(SplitOleDate(OleDateFromParts({2016, 11, 2, 22, 56, 8})),
              (DateParts{2016, 11, 2, 22, 56, 8}));
    EXPECT_EQ(SplitOleDate(OleDateFromParts({100, 1, 1})), (DateParts{100, 1, 1, 0, 0, 0}));
    EXPECT_EQ(SplitOleDate(OleDateFromParts({9999, 12, 31, 23, 59, 59})),
              (DateParts{9999, 12, 31, 23, 59, 59}));
    // Just before midnight rounds into the next day.
    EXPECT_EQ(SplitOleDate(1.0 - 1e-9), (DateParts{1899, 12, 31, 0, 0, 0}));
}

TEST(ValueTest, ErrorsCarryThePlatformNumbersAndTexts) {
    const std::tuple<KestrelError, std::int32_t, Text> cases[] = {
        {InvalidCallError(u"why"), 5, u"why"},
        {OverflowError(), 6, u"Overflow"},
        {TypeMismatchError(), 13, u"Type mismatch"},
        {ObjectNotSetError(), 91, u"Object variable not set"},
        {InvalidUseOfNullError(), 94, u"Invalid use of Null"},
    };
    for (const auto& [error, number, description] : cases) {
        EXPECT_EQ(error.Number(), number);
        EXPECT_EQ(error.Description(), description);
        EXPECT_EQ(error.Source(), u"");
    }
}

// A value that is moved from keeps nothing: it reads as Empty and lets go of nothing twice.
TEST(ValueTest, AValueMovedFromIsEmpty) {
    const Value moved[] = {u"text", Value(NewCollection()), Value(ValueArray{1, 2}),
                           Value::Decimal(DecimalNumber{0, 12345, 2, true})};
    for (const Value& original : moved) {
        Value from = original;
        const Value to = std::move(from);
        EXPECT_EQ(to.Kind(), original.Kind());
        EXPECT_TRUE(from.IsEmpty());
        EXPECT_EQ(from.StringValue(), u"");
        EXPECT_EQ(from.ObjectPointer(), nullptr);
        EXPECT_EQ(from.DecimalValue(), DecimalNumber{});
    }
}

// Short strings live in the value and longer ones in a shared block: either way a string reads
// the same after being copied, moved or assigned over another, and a copy outlives its original.
TEST(ValueTest, AStringReadsTheSameHoweverItIsKept) {
    const std::u16string longText(100, u'x');
    const std::u16string_view texts[] = {
        u"", u"a", u"four", u"fives", std::u16string_view(u"a\0b", 3), longText,
    };
    for (const std::u16string_view text : texts) {
        SCOPED_TRACE(ToUtf8(Text(text)));
        std::optional<Value> original(std::in_place, text);
        Value copy = *original;
        Value assigned(u"something longer than four");
        assigned = *original;
        Value shortBefore(u"ab");
        shortBefore = copy;
        original.reset();
        const Value moved = std::move(copy);
        for (const Value* value :
             std::initializer_list<const Value*>{&moved, &assigned, &shortBefore}) {
            EXPECT_EQ(value->Kind(), ValueKind::String);
            EXPECT_EQ(value->StringValue(), text);
        }
        EXPECT_TRUE(copy.IsEmpty());
    }
}

TEST(ValueTest, ACharacterArrayIsReadToItsFirstNulAndNeverPastItsEnd) {
    const char16_t early[] = u"ab\0cd";
    const char16_t unterminated[3] = {u'a', u'b', u'c'};
    char16_t writable[8] = u"xyz";
    const char16_t* pointer = u"pointed";
    const char16_t* none = nullptr;
    const struct {
        Value value;
        std::u16string_view expected;
    } cases[] = {
        {u"Orders", u"Orders"}, {early, u"ab"},        {unterminated, u"abc"},
        {writable, u"xyz"},     {pointer, u"pointed"}, {none, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.StringValue(), c.expected);
    }
}

}  // namespace
}  // namespace kestrel
