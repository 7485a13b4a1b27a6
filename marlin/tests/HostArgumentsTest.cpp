#include "host/HostArguments.h"

#include <gtest/gtest.h>

namespace marlin::host {
namespace {

struct HostCase {
    std::vector<std::wstring> elements;  // after the program path
    bool valid;
    std::string command = {};
    std::vector<std::string> operands = {};
    Caller caller = Caller::Host;
};

class ParseHostArgumentsTable : public ::testing::TestWithParam<HostCase> {};

TEST_P(ParseHostArgumentsTable, WordsSwitchesAndTheSeparator) {
    std::vector<std::wstring> elements{L"marlin-host.exe"};
    elements.insert(elements.end(), GetParam().elements.begin(), GetParam().elements.end());
    const auto arguments = ParseHostArguments(elements);
    ASSERT_EQ(arguments.has_value(), GetParam().valid);
    if (arguments) {
        EXPECT_EQ(arguments->command, GetParam().command);
        EXPECT_EQ(arguments->operands, GetParam().operands);
        EXPECT_EQ(arguments->caller, GetParam().caller);
    }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ParseHostArgumentsTable,
    ::testing::Values(
        HostCase{{L"condition", L"Is Silent", L"/silent"}, true, "condition", {"Is Silent"}},
        HostCase{{L"condition", L"Files in Use"}, false},
        HostCase{{L"condition", L"Files in Use", L"/srv/app"}, false},
        HostCase{{L"condition", L"Files in Use", L"--", L"/srv/app"},
                 true,
                 "condition",
                 {"Files in Use", "/srv/app"}},
        HostCase{{L"condition", L"Files in Use", L"C:\\app", L"/hide"},
                 true,
                 "condition",
                 {"Files in Use", "C:\\app"}},
        HostCase{{L"action", L"Display MessageBox", L"--", L"/etc<P>", L"--dll"},
                 true,
                 "action",
                 {"Display MessageBox", "/etc<P>", "--dll"}},
        HostCase{{L"action", L"Display MessageBox"}, false},
        HostCase{{L"--", L"--standard-user", L"list"}, false},
        HostCase{{L"--standard-user", L"--", L"list"}, true, "list", {}, Caller::StandardUser},
        HostCase{{L"--filtered-admin", L"condition", L"Is Admin Account"},
                 true,
                 "condition",
                 {"Is Admin Account"},
                 Caller::FilteredAdministrator},
        HostCase{{L"--standard-user", L"--filtered-admin", L"list"}, false},
        HostCase{{L"action", L"Close Applications", L"C:\\app", L"force", L"/silent"},
                 true,
                 "action",
                 {"Close Applications", "C:\\app", "force"}},
        HostCase{{L"action", L"Close Applications"}, false},
        HostCase{{L"list", L"--", L"extra"}, false},
        HostCase{{L"version", L"--"}, true, "version"}));

}  // namespace
}  // namespace marlin::host
