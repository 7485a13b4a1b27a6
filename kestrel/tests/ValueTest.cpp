#include <gtest/gtest.h>

#include "kestrel/model/Collection.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/OleDate.h"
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

}  // namespace
}  // namespace kestrel
