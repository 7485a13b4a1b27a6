#include "core/LockingApplications.h"

#include <gtest/gtest.h>

#include "FakePlatform.h"

namespace marlin {
namespace {

using testing::FakePlatform;
using testing::HeldBy;
using testing::Holder;
using testing::RestartManagerPass;

class FindLockingApplicationsTest : public ::testing::Test {
  protected:
    FindLockingApplicationsTest() { platform.AddDirectory(u"C:\\app", {u"a.exe", u"b.dll"}); }

    ApplicationNames Find() { return FindLockingApplications(platform, u"C:\\app"); }

    FakePlatform platform;
};

TEST_F(FindLockingApplicationsTest, RegistersEveryFileInOneSessionAndEndsIt) {
    platform.passes = {HeldBy({{u"Editor"}})};
    EXPECT_EQ(Find(), ApplicationNames{u"Editor"});
    ASSERT_EQ(platform.registeredFiles.size(), 1u);
    EXPECT_EQ(platform.registeredFiles[0],
              (std::vector<std::u16string>{u"C:\\app\\a.exe", u"C:\\app\\b.dll"}));
    EXPECT_EQ(platform.libraryLoads, 2);  // the probe, then the session
    EXPECT_EQ(platform.sessionsStarted, 1);
    EXPECT_EQ(platform.sessionsEnded, 1);
    EXPECT_EQ(platform.librariesHeld, 0);
}

TEST_F(FindLockingApplicationsTest, EmptyDirectoryStillOpensASession) {
    platform.AddDirectory(u"C:\\empty", {});
    EXPECT_TRUE(FindLockingApplications(platform, u"C:\\empty").empty());
    EXPECT_EQ(platform.registeredFiles, std::vector<std::vector<std::u16string>>{{}});
    EXPECT_EQ(platform.sessionsEnded, 1);
}

TEST_F(FindLockingApplicationsTest, NamesAreDistinctAndOrderedByCodeUnits) {
    platform.passes = {
        HeldBy({{u"beta"}, {u"Zulu"}, {u"Alpha"}, {u"Zulu"}, {u"\u00C9diteur"}, {u"Alph"}})};
    const auto names = Find();
    EXPECT_EQ(std::vector<std::u16string>(names.begin(), names.end()),
              (std::vector<std::u16string>{u"Alph", u"Alpha", u"Zulu", u"beta", u"\u00C9diteur"}));
}

// The names come from other processes: they reach the set only in their safe form, so that
// names that differ only in what is dropped are one line.
TEST_F(FindLockingApplicationsTest, NamesAreReadInTheirSafeForm) {
    platform.passes = {HeldBy({{u"Editor\u202E"}, {u"Editor"}, {u"Fake\r\n\t* Line"}})};
    EXPECT_EQ(Find(), (ApplicationNames{u"Editor", u"Fake* Line"}));
}

TEST_F(FindLockingApplicationsTest, ServicesAreSkippedButExplorerAndCriticalAreNamed) {
    platform.passes = {HeldBy(
        {{u"Spooler", kRmService}, {u"Explorer", 1000}, {u"Console", 5}, {u"Critical", 1001}})};
    EXPECT_EQ(Find(), (ApplicationNames{u"Console", u"Critical", u"Explorer"}));
}

TEST_F(FindLockingApplicationsTest, OnlyServicesGiveNothing) {
    platform.passes = {HeldBy({{u"Spooler", kRmService}})};
    EXPECT_TRUE(Find().empty());
}

// The rows of the failure table that end in "no names".
TEST_F(FindLockingApplicationsTest, LibraryThatCannotBeLoadedGivesNothingAndListsNothing) {
    platform.restartManagerLoads = false;
    EXPECT_TRUE(Find().empty());
    EXPECT_TRUE(platform.patternsAsked.empty());
}

TEST_F(FindLockingApplicationsTest, UnlistableDirectoryGivesNothingAndStartsNoSession) {
    platform.passes = {HeldBy({{u"Editor"}})};
    EXPECT_TRUE(FindLockingApplications(platform, u"C:\\missing").empty());
    EXPECT_EQ(platform.sessionsStarted, 0);
    EXPECT_EQ(platform.librariesHeld, 0);
}

TEST_F(FindLockingApplicationsTest, SessionThatCannotStartGivesNothing) {
    platform.passes = {HeldBy({{u"Editor"}})};
    platform.startSessionAnswer = 5;
    EXPECT_TRUE(Find().empty());
    EXPECT_TRUE(platform.registeredFiles.empty());
    EXPECT_EQ(platform.librariesHeld, 0);
}

TEST_F(FindLockingApplicationsTest, FailingGetListGivesNothingButEndsTheSession) {
    RestartManagerPass pass = HeldBy({{u"Editor"}});
    pass.getListAnswer = 5;  // ERROR_ACCESS_DENIED
    platform.passes = {pass};
    EXPECT_TRUE(Find().empty());
    EXPECT_EQ(platform.sessionsEnded, 1);
}

TEST_F(FindLockingApplicationsTest, SessionIsEndedAndLibraryReleasedWhenMemoryRunsOut) {
    RestartManagerPass pass = HeldBy({{u"Editor"}});
    pass.memoryRunsOut = true;
    platform.passes = {pass};
    EXPECT_THROW(Find(), std::bad_alloc);
    EXPECT_EQ(platform.sessionsEnded, 1);
    EXPECT_EQ(platform.librariesHeld, 0);
}

TEST_F(FindLockingApplicationsTest, HoldersThatArriveBetweenRequestsAreAskedForAgain) {
    RestartManagerPass pass = HeldBy({{u"Editor"}});
    pass.latecomers = {{{u"Viewer"}}, {{u"Player"}}};
    platform.passes = {pass};
    EXPECT_EQ(Find(), (ApplicationNames{u"Editor", u"Player", u"Viewer"}));
    EXPECT_EQ(platform.getListRequests, 4);
}

TEST_F(FindLockingApplicationsTest, EndlessRaceGivesUpAfterABoundedNumberOfRequests) {
    RestartManagerPass pass = HeldBy({{u"Editor"}});
    for (int i = 0; i < 100; ++i) {
        pass.latecomers.push_back({{u"Late"}});
    }
    platform.passes = {pass};
    EXPECT_TRUE(Find().empty());
    EXPECT_EQ(platform.getListRequests, 6);
    EXPECT_EQ(platform.sessionsEnded, 1);
}

// A Restart Manager that answers 0 with a count past the buffer it was given, or writes
// nothing at all, must not make the plug-in read beyond its records.
class CarelessRestartManager : public RestartManager {
  public:
    std::uint32_t StartSession(std::uint32_t*, std::uint32_t, char16_t*) override { return 0; }
    std::uint32_t RegisterResources(std::uint32_t, std::uint32_t, const char16_t* const*) override {
        return 0;
    }
    std::uint32_t GetList(std::uint32_t, std::uint32_t* needed, std::uint32_t* count,
                          RmProcessInfo* records, std::uint32_t*) override {
        if (records == nullptr) {
            *needed = 1;
            return kErrorMoreData;
        }
        *count = 50;
        return kErrorSuccess;
    }
    std::uint32_t EndSession(std::uint32_t) override { return 0; }
    std::uint32_t Shutdown(std::uint32_t, std::uint32_t) override { return 0; }
};

TEST(ReadLockingAppNames, ReadsNoMoreRecordsThanItAllocatedAndClearsThem) {
    CarelessRestartManager restartManager;
    EXPECT_EQ(ReadLockingAppNames(restartManager, 1), ApplicationNames{u""});
}

}  // namespace
}  // namespace marlin
