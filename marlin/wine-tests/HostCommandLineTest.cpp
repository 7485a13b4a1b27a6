// The switches and the administrator check on real command lines: each case starts the host
// with CreateProcessW so that the quoting is exactly as written.
#include <gtest/gtest.h>

#include "WineBench.h"

namespace {

using marlin::bench::BenchDirectory;
using marlin::bench::Narrow;
using marlin::bench::RunHost;
using marlin::bench::RunProgram;

// One row of the table: the same switches go on three host runs, one per condition, and each
// expected answer is the text the host prints, "0" or "1".
struct SwitchCase {
    const wchar_t* switches;  // appended to each host command line
    const char* silent;
    const char* hidden;
    const char* either;
};

class Switches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(Switches, OnTheHostsOwnCommandLine) {
    const std::wstring switches = GetParam().switches;
    // The switches follow the condition's name, so the host has to find them behind its own
    // arguments. RunHost has already cut the trailing line break, which is why a bare "0" or "1"
    // matches.
    EXPECT_EQ(RunHost(L"condition \"Is Silent\" " + switches).output, GetParam().silent);
    EXPECT_EQ(RunHost(L"condition \"Is Hidden\" " + switches).output, GetParam().hidden);
    EXPECT_EQ(RunHost(L"condition \"Is Silent or Hidden\" " + switches).output, GetParam().either);
}

// Only /silent and /hide count, in whatever letter case, order or number. The slash must be single
// and the word whole: -silent, /silent:1, /hidden and //hide all give 0. Quotes do not matter, so
// "/Hide" within quotes still gives hidden 1 and either 1.
INSTANTIATE_TEST_SUITE_P(CommandLines, Switches,
                         ::testing::Values(SwitchCase{L"", "0", "0", "0"},
                                           SwitchCase{L"/SILENT", "1", "0", "1"},
                                           SwitchCase{L"-silent", "0", "0", "0"},
                                           SwitchCase{L"/silent:1", "0", "0", "0"},
                                           SwitchCase{L"/hidden", "0", "0", "0"},
                                           SwitchCase{L"\"/Hide\"", "0", "1", "1"},
                                           SwitchCase{L"//silent / //hide", "0", "0", "0"},
                                           SwitchCase{L"/hide /silent /hide", "1", "1", "1"},
                                           // A comparison by the user's locale skips the soft
                                           // hyphen (as a Turkish one tells I from i): switches
                                           // compare code unit by code unit, ignoring case.
                                           SwitchCase{L"/SI\u00ADLENT", "0", "0", "0"}));

// CreateProcessW gets the program's path separately, so the first element of the command line can
// be any text. Here it is /silent, which stands in the program's place and gives 0; only the
// second /silent, behind the arguments, gives 1.
TEST(Switches, ProgramPathThatBeginsWithASlashIsNoSwitch) {
    const std::wstring host = BenchDirectory() + L"\\marlin-host.exe";
    EXPECT_EQ(RunProgram(host, L"/silent condition \"Is Silent\"").output, "0");
    EXPECT_EQ(RunProgram(host, L"/silent condition \"Is Silent\" /silent").output, "1");
}

TEST(IsAdministrator, WinesUserIsAnEnabledAdministrator) {
    const auto run = RunHost(L"condition \"Is Administrator\"");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.output, "1");
}

// A negative answer is a result and not an error: the exit code stays 0 and the output is "0".
TEST(IsAdministrator, RestrictedTokenOnTheThreadGivesZero) {
    const auto run = RunHost(L"--standard-user condition \"Is Administrator\"");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.output, "0");
}

// The host's callers as far as Wine has them: its user is an elevated administrator whose
// process token is linked to a filtered one.
TEST(IsAdminAccount, ElevatedFilteredAndStandardCallers) {
    const struct {
        const wchar_t* caller;
        const char* isAdministrator;
        const char* isAdminAccount;
    } table[] = {{L"", "1", "1"}, {L"--filtered-admin", "0", "1"}, {L"--standard-user", "0", "0"}};
    for (const auto& row : table) {
        const std::wstring caller = row.caller;
        const auto administrator = RunHost(caller + L" condition \"Is Administrator\"");
        const auto account = RunHost(caller + L" condition \"Is Admin Account\"");
        EXPECT_EQ(administrator.exitCode, 0u) << administrator.errors;
        EXPECT_EQ(account.exitCode, 0u) << account.errors;
        EXPECT_EQ(administrator.output, row.isAdministrator) << Narrow(caller);
        EXPECT_EQ(account.output, row.isAdminAccount) << Narrow(caller);
    }
}

TEST(Host, ListsTheConditionsAndTheActionsByIndex) {
    const auto run = RunHost(L"list");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.output,
              "conditions:\r\n  0  Is Administrator\r\n  1  Files in Use\r\n  2  Is Silent\r\n"
              "  3  Is Hidden\r\n  4  Is Silent or Hidden\r\n  5  Is Admin Account\r\n"
              "actions:\r\n  0  Display MessageBox\r\n  1  Close Applications");
}

// The command still reports 1 when no box is shown. The switch works behind the action's arguments
// as well as before the command word.
TEST(Host, ActionInASilentRunShowsNothingAndGivesOne) {
    EXPECT_EQ(RunHost(L"action \"Display MessageBox\" \"Hello<P>World\" critical /silent").output,
              "1");
    EXPECT_EQ(RunHost(L"/HIDE action \"Display MessageBox\" text").output, "1");
}

// A missing folder gives exit code 2, and a switch in its place is not taken for one. An empty
// folder text counts as given: the run succeeds and answers 0.
TEST(Host, FilesInUseRequiresItsFolder) {
    EXPECT_EQ(RunHost(L"condition \"Files in Use\"").exitCode, 2u);
    EXPECT_EQ(RunHost(L"condition \"Files in Use\" /silent").exitCode, 2u);
    const auto empty = RunHost(L"condition \"Files in Use\" \"\"");
    EXPECT_EQ(empty.exitCode, 0u);
    EXPECT_EQ(empty.output, "0");
}

TEST(Host, SaysWhyAPluginCannotBeUsed) {
    wchar_t system[MAX_PATH];
    ASSERT_NE(::GetSystemDirectoryW(system, MAX_PATH), 0u);
    const struct {
        std::wstring dll;
        const char* says;
    } table[] = {
        {BenchDirectory() + L"\\missing.dll", "cannot load the plug-in"},
        {std::wstring(system) + L"\\kernel32.dll", "lacks the plug-in's exports"},
    };
    for (const auto& row : table) {
        const auto run = RunHost(L"--dll \"" + row.dll + L"\" list");
        EXPECT_EQ(run.exitCode, 3u) << Narrow(row.dll);
        EXPECT_NE(run.errors.find(row.says), std::string::npos) << run.errors;
        EXPECT_EQ(run.output, "");
    }
}

// The empty output keeps an unknown name apart from a condition that answers "0".
TEST(Host, UnknownNameIsAnError) {
    const auto run = RunHost(L"condition \"Is Elevated\"");
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_EQ(run.output, "");
}

}  // namespace
