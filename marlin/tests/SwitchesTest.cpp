#include "core/Switches.h"

#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "core/Conditions.h"

namespace marlin {
namespace {

using testing::FakePlatform;

struct SwitchCase {
    std::vector<std::u16string> arguments;
    int silent;
    int hidden;
    int silentOrHidden;
};

class SwitchConditions : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchConditions, GiveOneOnlyForTheWholeSwitchName) {
    FakePlatform platform;
    platform.arguments = GetParam().arguments;
    EXPECT_EQ(IsSilent(platform), GetParam().silent);
    EXPECT_EQ(IsHidden(platform), GetParam().hidden);
    EXPECT_EQ(IsSilentOrHidden(platform), GetParam().silentOrHidden);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, SwitchConditions,
    ::testing::Values(
        SwitchCase{{u"setup.exe"}, 0, 0, 0}, SwitchCase{{u"setup.exe", u"/SILENT"}, 1, 0, 1},
        SwitchCase{{u"setup.exe", u"-silent"}, 0, 0, 0},
        SwitchCase{{u"setup.exe", u"/silent:1"}, 0, 0, 0},
        SwitchCase{{u"setup.exe", u"/hidden"}, 0, 0, 0},
        SwitchCase{{u"setup.exe", u"/Hide"}, 0, 1, 1},
        SwitchCase{{u"setup.exe", u"//silent", u"//hide"}, 0, 0, 0},
        SwitchCase{{u"setup.exe", u"/"}, 0, 0, 0}, SwitchCase{{u"setup.exe", u"x/silent"}, 0, 0, 0},
        SwitchCase{{u"/silent"}, 0, 0, 0}, SwitchCase{{u"/hide", u"C:\\dir"}, 0, 0, 0},
        SwitchCase{{u"setup.exe", u"/hide", u"/silent"}, 1, 1, 1},
        SwitchCase{{u"setup.exe", u"/silent", u"/silent", u"/SILENT"}, 1, 0, 1},
        SwitchCase{{}, 0, 0, 0}));

TEST(CollectSwitches, KeepsEachDistinctNameOnceWithoutItsFirstSlash) {
    FakePlatform platform;
    platform.arguments = {u"/setup.exe",  u"/Silent=yes", u"//hide", u"/",      u"-x",
                          u"/Silent=yes", u"/silent",     u"a/b",    u"/SILENT"};
    EXPECT_EQ(CollectSwitches(platform),
              (std::set<std::u16string>{u"Silent=yes", u"/hide", u"", u"silent", u"SILENT"}));
}

TEST(HasSwitch, ReadsTheCommandLineAfreshOnEveryCall) {
    FakePlatform platform;
    EXPECT_FALSE(HasSwitch(platform, u"silent"));
    platform.arguments.push_back(u"/silent");
    EXPECT_TRUE(HasSwitch(platform, u"silent"));
    EXPECT_EQ(platform.commandLineSplits, 2);
}

TEST(IsSilentOrHidden, AsksForHideOnlyWhenSilentIsAbsent) {
    FakePlatform platform;
    platform.arguments = {u"setup.exe", u"/hide", u"/silent"};
    EXPECT_EQ(IsSilentOrHidden(platform), 1);
    EXPECT_EQ(platform.commandLineSplits, 1);
    platform.arguments = {u"setup.exe", u"/hide"};
    EXPECT_EQ(IsSilentOrHidden(platform), 1);
    EXPECT_EQ(platform.commandLineSplits, 3);
}

}  // namespace
}  // namespace marlin
