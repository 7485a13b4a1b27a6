#include "core/FilesInUse.h"

#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "core/Conditions.h"

namespace marlin {
namespace {

using testing::FakePlatform;
using testing::HeldBy;
using testing::RestartManagerPass;

constexpr int kIdCancel = 2;
WindowHandle const kOwner = reinterpret_cast<WindowHandle>(0x1234);

TEST(ComposeFilesInUseMessage, OneBulletedLinePerNameAfterABlankLine) {
    EXPECT_EQ(ComposeFilesInUseMessage({u"Editor"}),
              u"You must close the following applications before continuing:\r\n\r\n"
              u"\t* Editor\r\n");
    EXPECT_EQ(ComposeFilesInUseMessage({u"beta", u"Alpha", u"Zulu"}),
              u"You must close the following applications before continuing:\r\n\r\n"
              u"\t* Alpha\r\n\t* Zulu\r\n\t* beta\r\n");
}

class FilesInUseTest : public ::testing::Test {
  protected:
    FilesInUseTest() { platform.AddDirectory(u"C:\\app", {u"a.exe"}); }

    int Check(const char* directory = "C:\\app") { return FilesInUse(platform, kOwner, directory); }

    FakePlatform platform;
};

TEST_F(FilesInUseTest, NothingHeldGivesZeroWithoutABox) {
    EXPECT_EQ(Check(), 0);
    EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(FilesInUseTest, CancelGivesOneAfterOneBoxOwnedByTheHostWindow) {
    platform.passes = {HeldBy({{u"Editor"}, {u"Editor"}})};
    EXPECT_EQ(Check(), 1);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].owner, kOwner);
    EXPECT_EQ(platform.boxes[0].caption, u"Files in Use");
    EXPECT_EQ(platform.boxes[0].style, 53u);
    EXPECT_EQ(platform.boxes[0].text, ComposeFilesInUseMessage({u"Editor"}));
}

TEST_F(FilesInUseTest, RetryScansAgainFromScratchUntilNothingIsHeld) {
    platform.passes = {HeldBy({{u"Editor"}, {u"Viewer"}}), HeldBy({{u"Viewer"}}),
                       RestartManagerPass{}};
    platform.answers = {kIdRetry, kIdRetry};
    EXPECT_EQ(Check(), 0);
    ASSERT_EQ(platform.boxes.size(), 2u);
    EXPECT_EQ(platform.boxes[1].text, ComposeFilesInUseMessage({u"Viewer"}));
    EXPECT_EQ(platform.sessionsStarted, 3);
    EXPECT_EQ(platform.registeredFiles.size(), 3u);
}

TEST_F(FilesInUseTest, RetryThenCancelGivesOne) {
    platform.passes = {HeldBy({{u"Editor"}})};
    platform.answers = {kIdRetry, kIdCancel};
    EXPECT_EQ(Check(), 1);
    EXPECT_EQ(platform.boxes.size(), 2u);
}

TEST_F(FilesInUseTest, BoxThatCannotBeShownGivesOne) {
    platform.passes = {HeldBy({{u"Editor"}})};
    platform.answers = {0};
    EXPECT_EQ(Check(), 1);
    EXPECT_EQ(platform.boxes.size(), 1u);
}

TEST_F(FilesInUseTest, SilentOrHiddenRunScansButShowsNothing) {
    for (const char16_t* flag : {u"/silent", u"/HIDE"}) {
        FakePlatform quiet;
        quiet.AddDirectory(u"C:\\app", {u"a.exe"});
        quiet.arguments.push_back(flag);
        EXPECT_EQ(FilesInUse(quiet, kOwner, "C:\\app"), 0);
        quiet.passes = {HeldBy({{u"Editor"}})};
        EXPECT_EQ(FilesInUse(quiet, kOwner, "C:\\app"), 1);
        EXPECT_TRUE(quiet.boxes.empty());
        EXPECT_EQ(quiet.sessionsStarted, 2);
    }
}

TEST_F(FilesInUseTest, UnlistableTreeGivesZeroEvenWhileFilesAreHeld) {
    platform.passes = {HeldBy({{u"Editor"}})};
    platform.AddDirectory(u"C:\\tree", {u"held.txt"}, {u"locked"});
    EXPECT_EQ(Check("C:\\tree"), 0);
    EXPECT_EQ(Check("C:\\app\\a.exe"), 0);
    EXPECT_TRUE(platform.boxes.empty());
}

// The empty text would name the root of the current drive and walk all of it.
TEST_F(FilesInUseTest, EmptyOrNullTextIsAListingFailure) {
    platform.passes = {HeldBy({{u"Editor"}})};
    platform.AddDirectory(u"", {u"held.txt"});
    EXPECT_EQ(Check(""), 0);
    EXPECT_EQ(Check(nullptr), 0);
    EXPECT_TRUE(platform.patternsAsked.empty());
    EXPECT_EQ(platform.sessionsStarted, 0);
    EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(FilesInUseTest, DirectoryTextIsReadAsIso88591) {
    platform.AddDirectory(u"C:\\caf\u00E9", {u"menu.txt"});
    EXPECT_EQ(Check("C:\\caf\xE9"), 0);
    EXPECT_EQ(platform.registeredFiles.at(0),
              std::vector<std::u16string>{u"C:\\caf\u00E9\\menu.txt"});
}

}  // namespace
}  // namespace marlin
