// "Files in Use" through the host, against the stand-in rstrtmgr.dll in the prefix's system
// folder. The runs are silent (/silent) wherever applications hold files, so that no box waits
// for an answer.
#include <windows.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "WineBench.h"

namespace {

using marlin::bench::BenchDirectory;
using marlin::bench::Narrow;
using marlin::bench::RestartManagerLog;
using marlin::bench::RunHost;
using marlin::bench::ScopedEnvironment;
using marlin::bench::TemporaryDirectory;

std::string FilesInUse(const std::wstring& directory, const std::wstring& switches = L"") {
    // Inside quotes, backslashes before the closing quote are doubled to stay backslashes.
    const auto trailing = directory.size() - directory.find_last_not_of(L'\\') - 1;
    const auto quoted = L"\"" + directory + std::wstring(trailing, L'\\') + L"\"";
    const auto run = RunHost(L"condition \"Files in Use\" " + quoted + L" " + switches);
    EXPECT_EQ(run.exitCode, 0u);
    return run.output;
}

class FilesInUseBench : public ::testing::Test {
  protected:
    TemporaryDirectory directory;
    RestartManagerLog log{directory};
};

TEST_F(FilesInUseBench, EmptyDirectoryOpensOneSessionAndGivesZero) {
    EXPECT_EQ(FilesInUse(directory.Path()), "0");
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "RmStartSession flags=0 key=clear",
                               "RmRegisterResources files=0 processes=0 services=0",
                               "RmGetList offered=0 nobuffer answer=0", "RmEndSession 1"}));
}

TEST_F(FilesInUseBench, RegistersNestedAndHiddenFilesByFullPath) {
    const auto top = directory.AddFile(L"top.txt");
    directory.AddDirectory(L"sub");
    const auto nested = directory.AddFile(L"sub\\nested.dll");
    const auto hidden = directory.AddFile(L"sub\\hidden.ini");
    ::SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    ScopedEnvironment holders(L"MARLIN_TEST_RM_HOLDERS", L"Editor");
    EXPECT_EQ(FilesInUse(directory.Path(), L"/silent"), "1");
    auto files = log.LinesStartingWith("file ");
    std::sort(files.begin(), files.end());
    std::vector<std::string> expected{"file " + Narrow(top), "file " + Narrow(nested),
                                      "file " + Narrow(hidden)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
}

TEST_F(FilesInUseBench, TrailingBackslashIsDoubledInEveryPath) {
    directory.AddFile(L"a.txt");
    EXPECT_EQ(FilesInUse(directory.Path() + L"\\"), "0");
    EXPECT_EQ(log.LinesStartingWith("file "),
              std::vector<std::string>{"file " + Narrow(directory.Path()) + "\\\\a.txt"});
}

TEST_F(FilesInUseBench, ServicesAloneGiveZeroButAnApplicationBesideThemCounts) {
    directory.AddFile(L"a.txt");
    {
        ScopedEnvironment holders(L"MARLIN_TEST_RM_HOLDERS", L"Spooler:3");
        EXPECT_EQ(FilesInUse(directory.Path()), "0");
    }
    ScopedEnvironment holders(L"MARLIN_TEST_RM_HOLDERS", L"Spooler:3,Explorer:1000");
    EXPECT_EQ(FilesInUse(directory.Path(), L"/hide"), "1");
}

TEST_F(FilesInUseBench, SilentRunWithNothingHeldGivesZero) {
    directory.AddFile(L"a.txt");
    EXPECT_EQ(FilesInUse(directory.Path(), L"/SILENT"), "0");
    EXPECT_EQ(log.LinesStartingWith("RmStartSession").size(), 1u);
}

TEST_F(FilesInUseBench, MissingDirectoryOrAFileGiveZeroWithoutASession) {
    ScopedEnvironment holders(L"MARLIN_TEST_RM_HOLDERS", L"Editor");
    const auto file = directory.AddFile(L"a.txt");
    EXPECT_EQ(FilesInUse(directory.Path() + L"\\missing", L"/silent"), "0");
    EXPECT_EQ(FilesInUse(file, L"/silent"), "0");
    EXPECT_EQ(FilesInUse(directory.Path() + L"\\*.txt", L"/silent"), "0");
    EXPECT_TRUE(log.LinesStartingWith("RmStartSession").empty());
}

TEST_F(FilesInUseBench, SessionThatCannotStartGivesZero) {
    directory.AddFile(L"a.txt");
    ScopedEnvironment holders(L"MARLIN_TEST_RM_HOLDERS", L"Editor");
    ScopedEnvironment answer(L"MARLIN_TEST_RM_START_ANSWER", L"5");
    EXPECT_EQ(FilesInUse(directory.Path(), L"/silent"), "0");
    EXPECT_TRUE(log.LinesStartingWith("RmRegisterResources").empty());
}

TEST_F(FilesInUseBench, FailingListGivesZeroAndStillEndsTheSession) {
    directory.AddFile(L"a.txt");
    ScopedEnvironment holders(L"MARLIN_TEST_RM_HOLDERS", L"Editor");
    ScopedEnvironment answer(L"MARLIN_TEST_RM_LIST_ANSWER", L"5");
    EXPECT_EQ(FilesInUse(directory.Path(), L"/silent"), "0");
    EXPECT_EQ(log.LinesStartingWith("RmEndSession").size(), 1u);
}

TEST_F(FilesInUseBench, ApplicationsArrivingBetweenRequestsAreStillReported) {
    directory.AddFile(L"a.txt");
    ScopedEnvironment holders(L"MARLIN_TEST_RM_HOLDERS", L"Editor");
    ScopedEnvironment latecomers(L"MARLIN_TEST_RM_LATECOMERS", L"2");
    EXPECT_EQ(FilesInUse(directory.Path(), L"/silent"), "1");
    EXPECT_EQ(
        log.LinesStartingWith("RmGetList"),
        (std::vector<std::string>{
            "RmGetList offered=0 nobuffer answer=234", "RmGetList offered=1 buffer answer=234",
            "RmGetList offered=2 buffer answer=234", "RmGetList offered=3 buffer answer=0"}));
}

TEST_F(FilesInUseBench, BoxThatCannotBeShownGivesOne) {
    if (::GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) != 0) {
        GTEST_SKIP() << "a display is set: the box would wait for an answer";
    }
    directory.AddFile(L"a.txt");
    ScopedEnvironment holders(L"MARLIN_TEST_RM_HOLDERS", L"Editor");
    EXPECT_EQ(FilesInUse(directory.Path()), "1");
    EXPECT_EQ(log.LinesStartingWith("RmStartSession").size(), 1u);
}

// After "--" the host passes on a text that begins with a slash: here a folder written from the
// root of the current drive.
TEST_F(FilesInUseBench, FolderAfterTheSeparatorMayBeginWithASlash) {
    directory.AddFile(L"a.txt");
    std::wstring slashed = directory.Path().substr(2);
    std::replace(slashed.begin(), slashed.end(), L'\\', L'/');
    wchar_t previous[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(::SetCurrentDirectoryW(directory.Path().substr(0, 3).c_str()));
    ScopedEnvironment holders(L"MARLIN_TEST_RM_HOLDERS", L"Editor");
    const auto run = RunHost(L"condition \"Files in Use\" /silent -- \"" + slashed + L"\"");
    ::SetCurrentDirectoryW(previous);
    EXPECT_EQ(run.output, "1");
    EXPECT_EQ(log.LinesStartingWith("file "),
              std::vector<std::string>{"file " + Narrow(slashed) + "\\a.txt"});
}

// rstrtmgr.dll is no known DLL: a load by name alone would take the planted one beside the host
// first and run its start-up code inside the installer.
TEST_F(FilesInUseBench, LibraryPlantedBesideTheHostIsNeverLoaded) {
    ASSERT_NE(::GetFileAttributesW((BenchDirectory() + L"\\rstrtmgr.dll").c_str()),
              INVALID_FILE_ATTRIBUTES)
        << "the planted library is missing from the bench";
    directory.AddFile(L"a.txt");
    const std::wstring mark = directory.Path() + L"-planted.mark";
    ScopedEnvironment planted(L"MARLIN_TEST_PLANTED_MARK", mark);
    ScopedEnvironment holders(L"MARLIN_TEST_RM_HOLDERS", L"Editor");
    EXPECT_EQ(FilesInUse(directory.Path(), L"/silent"), "1");
    EXPECT_EQ(log.LinesStartingWith("RmStartSession").size(), 1u);
    EXPECT_EQ(::GetFileAttributesW(mark.c_str()), INVALID_FILE_ATTRIBUTES)
        << "the library planted beside the host ran";
    ::DeleteFileW(mark.c_str());
}

// Run with Wine's own library preferred to the stand-in in the system folder.
TEST(WinesOwnRestartManager, ReportsNothing) {
    TemporaryDirectory directory;
    RestartManagerLog log{directory};
    directory.AddFile(L"a.txt");
    ScopedEnvironment holders(L"MARLIN_TEST_RM_HOLDERS", L"Editor");
    EXPECT_EQ(FilesInUse(directory.Path()), "0");
    EXPECT_TRUE(log.Lines().empty());
}

// A tree made with ln -s by the test's fixture: sub/up points back to the top, sub/self to
// itself, and again to sub.
TEST(LinkLoop, WalkEndsAndListsEachDirectoryOnce) {
    wchar_t unixPath[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(L"MARLIN_TEST_LINK_LOOP", unixPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        GTEST_SKIP() << "MARLIN_TEST_LINK_LOOP names no tree";
    }
    std::wstring tree = L"Z:" + std::wstring(unixPath, length);
    std::replace(tree.begin(), tree.end(), L'/', L'\\');
    TemporaryDirectory logDirectory;
    RestartManagerLog log{logDirectory};
    ScopedEnvironment holders(L"MARLIN_TEST_RM_HOLDERS", L"Editor");
    EXPECT_EQ(FilesInUse(tree, L"/silent"), "1");
    const auto files = log.LinesStartingWith("file ");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const std::string& f) { return f.ends_with("\\top.txt"); }),
              1);
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const std::string& f) { return f.ends_with("\\inner.txt"); }),
              1);
}

}  // namespace
