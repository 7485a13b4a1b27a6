#include "core/DisplayMessageBox.h"

#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "core/MatchesKeyword.h"
#include "core/ReplaceAll.h"

namespace marlin {
namespace {

using testing::FakePlatform;
using testing::Narrow;

struct ReplaceCase {
    std::u16string text;
    std::u16string token;
    std::u16string replacement;
    std::u16string expected;
};

class ReplaceAllTable : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTable, ReplacesCompleteTokensLeftToRight) {
    const auto& c = GetParam();
    EXPECT_EQ(ReplaceAll(c.text, c.token, c.replacement), c.expected) << Narrow(c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReplaceAllTable,
    ::testing::Values(ReplaceCase{u"First<P>Second", u"<P>", u"\r\n", u"First\r\nSecond"},
                      ReplaceCase{u"First<P><P>Second", u"<P>", u"\r\n", u"First\r\n\r\nSecond"},
                      ReplaceCase{u"<P<P>>", u"<P>", u"\r\n", u"<P\r\n>"},
                      ReplaceCase{u"<p> and <t>", u"<P>", u"\r\n", u"<p> and <t>"},
                      ReplaceCase{u"<P>", u"<P>", u"", u""}, ReplaceCase{u"", u"<P>", u"\r\n", u""},
                      ReplaceCase{u"aaa", u"a", u"aa", u"aaaaaa"},
                      ReplaceCase{u"aaaa", u"aa", u"b", u"bb"},
                      ReplaceCase{u"<T><T>", u"<T>", u"\t", u"\t\t"}));

struct KeywordCase {
    const char* value;
    std::uint32_t style;
};

class MessageBoxStyleTable : public ::testing::TestWithParam<KeywordCase> {};

TEST_P(MessageBoxStyleTable, CriticalThenExclamationThenInformation) {
    EXPECT_EQ(MessageBoxStyleFor(GetParam().value), GetParam().style) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(
    Keywords, MessageBoxStyleTable,
    ::testing::Values(KeywordCase{"critical", 16}, KeywordCase{"CRITICAL", 16},
                      KeywordCase{"Crit", 16}, KeywordCase{"c", 16}, KeywordCase{"critically", 16},
                      KeywordCase{"", 16}, KeywordCase{"exclamation", 48},
                      KeywordCase{"Exclam", 48}, KeywordCase{"e", 48},
                      KeywordCase{"exclamation mark", 48}, KeywordCase{"information", 64},
                      KeywordCase{"warning", 64}, KeywordCase{"error", 64}, KeywordCase{"x", 64},
                      KeywordCase{"\xC3"
                                  "critical",
                                  64}));

TEST(MatchesKeyword, FoldsOnlyAsciiLetters) {
    EXPECT_TRUE(MatchesKeyword("[", "["));
    EXPECT_FALSE(MatchesKeyword("[", "{"));  // '[' + 32 is '{', but only letters fold
    EXPECT_FALSE(MatchesKeyword("\xC9", "\xE9"));
    EXPECT_TRUE(MatchesKeyword("abc", ""));
}

class DisplayMessageBoxTest : public ::testing::Test {
  protected:
    FakePlatform platform;
    WindowHandle owner = reinterpret_cast<WindowHandle>(0x42);
};

TEST_F(DisplayMessageBoxTest, ShowsMarkupAsLineBreaksAndTabsUnderSetup) {
    EXPECT_EQ(DisplayMessageBox(platform, owner, "Name:<T>Value<P>caf\xE9<p>", "exclam"), 1);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].owner, owner);
    EXPECT_EQ(platform.boxes[0].text, u"Name:\tValue\r\ncaf\u00E9<p>");
    EXPECT_EQ(platform.boxes[0].caption, u"Setup");
    EXPECT_EQ(platform.boxes[0].style, 48u);
}

TEST_F(DisplayMessageBoxTest, ReplacesLineBreaksBeforeTabs) {
    EXPECT_EQ(DisplayMessageBox(platform, owner, "<<P>T>", "information"), 1);
    EXPECT_EQ(platform.boxes.at(0).text, u"<\r\nT>");
}

TEST_F(DisplayMessageBoxTest, AnswerOrFailureOfTheBoxIsIgnored) {
    platform.answers = {0};
    EXPECT_EQ(DisplayMessageBox(platform, owner, "text", "critical"), 1);
    EXPECT_EQ(platform.boxes.at(0).style, 16u);
}

TEST_F(DisplayMessageBoxTest, NullTextsReadAsEmptyTexts) {
    EXPECT_EQ(DisplayMessageBox(platform, owner, nullptr, nullptr), 1);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text, u"");
    EXPECT_EQ(platform.boxes[0].style, 16u);
}

TEST_F(DisplayMessageBoxTest, SilentOrHiddenRunShowsNothing) {
    for (const char16_t* flag : {u"/Silent", u"/hide"}) {
        platform.arguments = {u"setup.exe", flag};
        EXPECT_EQ(DisplayMessageBox(platform, owner, "text", "critical"), 1);
    }
    EXPECT_TRUE(platform.boxes.empty());
}

}  // namespace
}  // namespace marlin
