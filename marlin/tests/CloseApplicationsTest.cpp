#include "core/CloseApplications.h"

#include <gtest/gtest.h>

#include "FakePlatform.h"

namespace marlin {
namespace {

using testing::FakePlatform;
using testing::HeldBy;

struct ModeCase {
    const char* mode;
    std::uint32_t flags;
};

class ShutdownFlags : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ShutdownFlags, OnlyTheWholeWordForceForces) {
    EXPECT_EQ(ShutdownFlagsFor(GetParam().mode), GetParam().flags);
}

INSTANTIATE_TEST_SUITE_P(Modes, ShutdownFlags,
                         ::testing::Values(ModeCase{"force", kRmForceShutdown},
                                           ModeCase{"FORCE", kRmForceShutdown},
                                           ModeCase{"Force", kRmForceShutdown}, ModeCase{"", 0},
                                           ModeCase{nullptr, 0}, ModeCase{"f", 0},
                                           ModeCase{"forced", 0}, ModeCase{" force", 0},
                                           ModeCase{"yes", 0}, ModeCase{"critical", 0}));

class CloseApplicationsTest : public ::testing::Test {
  protected:
    CloseApplicationsTest() {
        platform.AddDirectory(u"C:\\app", {u"a.exe"}, {u"bin"});
        platform.AddDirectory(u"C:\\app\\bin", {u"b.dll"});
        platform.passes = {HeldBy({{u"Editor"}})};
    }

    int Close(const char* directory = "C:\\app", const char* mode = "") {
        return CloseApplications(platform, directory, mode);
    }

    void ExpectEverythingReleased() const {
        EXPECT_EQ(platform.sessionsEnded, platform.sessionsStarted);
        EXPECT_EQ(platform.librariesHeld, 0);
        EXPECT_EQ(platform.listingsOpen, 0);
    }

    FakePlatform platform;
};

TEST_F(CloseApplicationsTest, ShutsDownTheHoldersOfEveryFileInOneSession) {
    for (const auto& [mode, flags] : {ModeCase{"", 0}, ModeCase{"force", kRmForceShutdown}}) {
        platform.shutdowns.clear();
        platform.registeredFiles.clear();
        EXPECT_EQ(Close("C:\\app", mode), 1) << mode;
        ASSERT_EQ(platform.shutdowns.size(), 1u) << mode;
        EXPECT_EQ(platform.shutdowns[0].flags, flags);
        auto files = platform.shutdowns[0].files;
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::u16string>{u"C:\\app\\a.exe", u"C:\\app\\bin\\b.dll"}));
    }
    EXPECT_TRUE(platform.boxes.empty());
    ExpectEverythingReleased();
}

// The action asks nobody anything, so a silent run closes as any other.
TEST_F(CloseApplicationsTest, SilentOrHiddenRunClosesToo) {
    platform.arguments = {u"C:\\setup.exe", u"/silent", u"/hide"};
    EXPECT_EQ(Close(), 1);
    EXPECT_EQ(platform.shutdowns.size(), 1u);
    EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(CloseApplicationsTest, RefusedOrMissingShutdownStillGivesOneAndEndsTheSession) {
    platform.shutdownAnswer = 351;  // ERROR_FAIL_SHUTDOWN: a holder refused
    EXPECT_EQ(Close("C:\\app", "force"), 1);
    EXPECT_EQ(platform.shutdowns.size(), 1u);
    platform.shutdownResolved = false;
    EXPECT_EQ(Close("C:\\app", "force"), 1);
    EXPECT_EQ(platform.sessionsStarted, 2);
    ExpectEverythingReleased();
}

struct NothingClosedCase {
    const char* name;
    const char* directory;
    void (*arrange)(FakePlatform&);
};

class CloseApplicationsClosesNothing : public ::testing::TestWithParam<NothingClosedCase> {};

TEST_P(CloseApplicationsClosesNothing, WhenTheTreeOrTheRestartManagerFails) {
    FakePlatform platform;
    platform.AddDirectory(u"C:\\app", {u"a.exe"}, {u"bin"});
    platform.AddDirectory(u"C:\\app\\bin", {u"b.dll"});
    platform.AddDirectory(u"C:\\empty", {}, {u"sub"});
    platform.AddDirectory(u"C:\\empty\\sub", {});
    platform.passes = {HeldBy({{u"Editor"}})};
    GetParam().arrange(platform);
    EXPECT_EQ(CloseApplications(platform, GetParam().directory, "force"), 1);
    EXPECT_TRUE(platform.shutdowns.empty());
    EXPECT_TRUE(platform.boxes.empty());
    EXPECT_EQ(platform.sessionsEnded, platform.sessionsStarted);
    EXPECT_EQ(platform.librariesHeld, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CloseApplicationsClosesNothing,
    ::testing::Values(NothingClosedCase{"missingFolder", "C:\\missing", [](FakePlatform&) {}},
                      NothingClosedCase{"emptyText", "", [](FakePlatform&) {}},
                      NothingClosedCase{"nullText", nullptr, [](FakePlatform&) {}},
                      NothingClosedCase{"noFiles", "C:\\empty", [](FakePlatform&) {}},
                      // One unreadable folder: the holders of the others' files stay too, as "Files
                      // in Use" then cannot tell what is held.
                      NothingClosedCase{
                          "unreadableSubfolder", "C:\\app",
                          [](FakePlatform& p) { p.directories[u"C:\\app\\bin"].errorAtEnd = 5; }},
                      NothingClosedCase{"noRestartManager", "C:\\app",
                                        [](FakePlatform& p) { p.restartManagerLoads = false; }},
                      NothingClosedCase{"sessionRefused", "C:\\app",
                                        [](FakePlatform& p) { p.startSessionAnswer = 5; }}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace marlin
