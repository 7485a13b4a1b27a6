#include "core/WidenText.h"

#include <gtest/gtest.h>

namespace marlin {
namespace {

TEST(WidenText, HighBytesBecomeTheCodeUnitsOfTheSameValue) {
    EXPECT_EQ(WidenText("C:\xE9"), (std::u16string{u'C', u':', u'\u00E9'}));
    EXPECT_EQ(WidenText("\x80\xFF"), (std::u16string{u'\u0080', u'\u00FF'}));
}

TEST(WidenText, StopsAtTheFirstZeroByte) {
    EXPECT_EQ(WidenText(""), u"");
    EXPECT_EQ(WidenText(nullptr), u"");
    const char text[] = {'a', '\0', 'b', '\0'};
    EXPECT_EQ(WidenText(text), u"a");
}

}  // namespace
}  // namespace marlin
