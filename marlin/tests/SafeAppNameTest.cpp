#include "core/SafeAppName.h"

#include <gtest/gtest.h>

namespace marlin {
namespace {

struct SafeNameCase {
    std::u16string reported;
    std::u16string shown;
};

class SafeAppNameTest : public ::testing::TestWithParam<SafeNameCase> {};

TEST_P(SafeAppNameTest, DropsControlsAndBidirectionalFormatting) {
    EXPECT_EQ(SafeAppName(GetParam().reported), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SafeAppNameTest,
    ::testing::Values(
        SafeNameCase{u"Example Editor", u"Example Editor"}, SafeNameCase{u"", u""},
        // Line breaks and tabs would forge lines of the box's own.
        SafeNameCase{u"Editor\r\n\t* Setup is safe", u"Editor* Setup is safe"},
        SafeNameCase{u"\u0001a\u001Fb\u007Fc\u0080d\u009Fe", u"abcde"},
        // A right-to-left override would show "txt.exe" as "exe.txt"; every embedding, override
        // and isolate is dropped.
        SafeNameCase{u"Report\u202Etxt.exe", u"Reporttxt.exe"},
        SafeNameCase{u"\u202Aa\u202Bb\u202Cc\u202Dd\u2066e\u2067f\u2068g\u2069", u"abcdefg"},
        // The marks reorder too ("\u200F" before ".exe" turns it around a right-to-left name).
        SafeNameCase{u"a\u200Eb\u200Fc\u061Cd", u"abcd"},
        // Line and paragraph separators break lines as CR LF does.
        SafeNameCase{u"Editor\u2028* Setup is safe\u2029", u"Editor* Setup is safe"},
        // Zero-width and byte-order characters hide inside a name that looks like another.
        SafeNameCase{u"\uFEFFEx\u200Bam\u200Cp\u200Dle\u2060\u2064", u"Example"},
        // Half a surrogate pair is no character; a whole pair stays.
        SafeNameCase{u"a\xD800"
                     u"b\xDC00"
                     u"c\xDBFF",
                     u"abc"},
        SafeNameCase{u"\xDC00\xD83D\xDE00\xD800", u"\U0001F600"},
        // Neighbours of the ranges and letters of right-to-left scripts stay.
        SafeNameCase{u"\u200A\u2010\u2027\u202F\u2065\u206A\u00A0\uFEFE\u061B\u061D",
                     u"\u200A\u2010\u2027\u202F\u2065\u206A\u00A0\uFEFE\u061B\u061D"},
        SafeNameCase{u"\u05E2\u05D5\u05E8\u05DA \u0639", u"\u05E2\u05D5\u05E8\u05DA \u0639"}));

TEST(SafeAppName, LongNameIsCutWithAnEllipsis) {
    const std::u16string atLimit(kShownAppNameUnits, u'a');
    EXPECT_EQ(SafeAppName(atLimit), atLimit);
    const std::u16string shown = SafeAppName(atLimit + u"b");
    EXPECT_EQ(shown, std::u16string(kShownAppNameUnits - 1, u'a') + u"\u2026");
    // The limit counts what is shown: dropped characters do not count.
    EXPECT_EQ(SafeAppName(atLimit + u"\u202E\r\n"), atLimit);
}

TEST(SafeAppName, CutNeverSplitsASurrogatePair) {
    // U+1F600 as a pair whose high half would be the last unit kept.
    const std::u16string name =
        std::u16string(kShownAppNameUnits - 2, u'a') + u"\U0001F600" + u"tail";
    EXPECT_EQ(SafeAppName(name), std::u16string(kShownAppNameUnits - 2, u'a') + u"\u2026");
}

}  // namespace
}  // namespace marlin
