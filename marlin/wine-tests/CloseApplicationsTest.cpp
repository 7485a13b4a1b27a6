// "Close Applications" through the host, against the stand-in rstrtmgr.dll in the prefix's
// system folder, which records the shutdown asked for; and the script an installer runs with
// it: "Files in Use", "Close Applications", "Files in Use" again.
#include <windows.h>

#include <gtest/gtest.h>

#include "WineBench.h"

namespace {

using marlin::bench::Narrow;
using marlin::bench::RestartManagerLog;
using marlin::bench::RunHost;
using marlin::bench::ScopedEnvironment;
using marlin::bench::TemporaryDirectory;

std::string HostOutput(const std::wstring& elements) {
    const auto run = RunHost(elements);
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
    return run.output;
}

std::string CloseApplications(const std::wstring& directory, const std::wstring& mode = L"") {
    return HostOutput(L"action \"Close Applications\" \"" + directory + L"\" " + mode);
}

std::string FilesInUse(const std::wstring& directory) {
    return HostOutput(L"condition \"Files in Use\" \"" + directory + L"\" /silent");
}

class CloseApplicationsBench : public ::testing::Test {
  protected:
    TemporaryDirectory directory;
    RestartManagerLog log{directory};
};

TEST_F(CloseApplicationsBench, AsksForAGracefulOrAForcedShutdownOfEveryFile) {
    directory.AddFile(L"a.exe");
    directory.AddDirectory(L"bin");
    directory.AddFile(L"bin\\b.dll");
    ScopedEnvironment holders(L"MARLIN_TEST_RM_HOLDERS", L"Editor");
    const struct {
        const wchar_t* mode;
        const char* flags;
    } table[] = {{L"", "flags=0"},
                 {L"\"\"", "flags=0"},
                 {L"force", "flags=1"},
                 {L"FORCE", "flags=1"},
                 {L"forced", "flags=0"}};
    std::size_t session = 0;
    for (const auto& row : table) {
        EXPECT_EQ(CloseApplications(directory.Path(), row.mode), "1") << Narrow(row.mode);
        ++session;
        const auto shutdowns = log.LinesStartingWith("RmShutdown");
        ASSERT_EQ(shutdowns.size(), session) << Narrow(row.mode);
        EXPECT_EQ(shutdowns.back(),
                  "RmShutdown " + std::to_string(session) + " " + row.flags + " files=2 nocallback")
            << Narrow(row.mode);
    }
    EXPECT_EQ(log.LinesStartingWith("RmEndSession").size(), session);
    EXPECT_EQ(log.LinesStartingWith("file ").size(), 2 * session);
    EXPECT_TRUE(log.LinesStartingWith("RmGetList").empty());
}

TEST_F(CloseApplicationsBench, RefusedShutdownStillGivesOneAndEndsTheSession) {
    directory.AddFile(L"a.exe");
    ScopedEnvironment answer(L"MARLIN_TEST_RM_SHUTDOWN_ANSWER", L"351");  // ERROR_FAIL_SHUTDOWN
    EXPECT_EQ(CloseApplications(directory.Path(), L"force"), "1");
    EXPECT_EQ(log.LinesStartingWith("RmShutdown").size(), 1u);
    EXPECT_EQ(log.LinesStartingWith("RmEndSession").size(), 1u);
}

TEST_F(CloseApplicationsBench, NothingToCloseStartsNoSession) {
    directory.AddDirectory(L"empty");
    for (const std::wstring& folder :
         {directory.Path() + L"\\missing", directory.Path() + L"\\empty", std::wstring()}) {
        EXPECT_EQ(CloseApplications(folder, L"force"), "1") << Narrow(folder);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(CloseApplicationsBench, FolderIsRequired) {
    EXPECT_EQ(RunHost(L"action \"Close Applications\"").exitCode, 2u);
    EXPECT_EQ(RunHost(L"action \"Close Applications\" /silent").exitCode, 2u);
}

// The script of the manual: ask, close politely, ask again; force only what is left, and ask
// once more. The stand-in's sessions stand for what the real Restart Manager would leave.
TEST_F(CloseApplicationsBench, ScriptOfCheckCloseCheck) {
    directory.AddFile(L"a.exe");
    ScopedEnvironment holders(L"MARLIN_TEST_RM_HOLDERS",
                              L"Editor,Stubborn;Editor,Stubborn;Stubborn;Stubborn;");
    EXPECT_EQ(FilesInUse(directory.Path()), "1");
    EXPECT_EQ(CloseApplications(directory.Path()), "1");
    EXPECT_EQ(FilesInUse(directory.Path()), "1");
    EXPECT_EQ(CloseApplications(directory.Path(), L"force"), "1");
    EXPECT_EQ(FilesInUse(directory.Path()), "0");
    EXPECT_EQ(log.LinesStartingWith("RmShutdown"),
              (std::vector<std::string>{"RmShutdown 2 flags=0 files=1 nocallback",
                                        "RmShutdown 4 flags=1 files=1 nocallback"}));
    EXPECT_EQ(log.LinesStartingWith("RmStartSession").size(), 5u);
    EXPECT_EQ(log.LinesStartingWith("RmEndSession").size(), 5u);
}

// Run with Wine's own library, whose RmShutdown does nothing.
TEST(WinesOwnRestartManager, CloseApplicationsGivesOne) {
    TemporaryDirectory directory;
    RestartManagerLog log{directory};
    directory.AddFile(L"a.txt");
    EXPECT_EQ(CloseApplications(directory.Path(), L"force"), "1");
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
