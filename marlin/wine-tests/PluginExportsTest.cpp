// The export table called in-process, as an installer host calls it.
#include <windows.h>

#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "WineBench.h"

namespace {

using AliasFunction = char*(__cdecl*)(unsigned, char*);
using VersionFunction = int(__cdecl*)();

class PluginExports : public ::testing::Test {
  protected:
    void SetUp() override {
        library_ = ::LoadLibraryW((marlin::bench::BenchDirectory() + L"\\Marlin.dll").c_str());
        ASSERT_NE(library_, nullptr);
    }
    void TearDown() override {
        if (library_ != nullptr) {
            ::FreeLibrary(library_);
        }
    }

    template <typename Function>
    Function Export(const char* name) {
        return reinterpret_cast<Function>(
            reinterpret_cast<void (*)()>(::GetProcAddress(library_, name)));
    }

    HMODULE library_ = nullptr;
};

constexpr char kFill = '\xCC';

TEST_F(PluginExports, ConditionAliasesWriteTheirBytesAndNoMore) {
    auto alias = Export<AliasFunction>("GetConditionAlias");
    ASSERT_NE(alias, nullptr);
    const struct {
        unsigned index;
        std::string text;
    } table[] = {{0, "Is Administrator"},
                 {1, "Files in Use"},
                 {2, "Is Silent"},
                 {3, "Is Hidden"},
                 {4, "Is Silent or Hidden"}};
    for (const auto& row : table) {
        std::string buffer(40, kFill);
        EXPECT_EQ(alias(row.index, buffer.data()), buffer.data());
        const std::size_t bytes = row.text.size() + 1;
        EXPECT_EQ(buffer.substr(0, bytes), row.text + '\0');
        EXPECT_EQ(buffer.substr(bytes), std::string(40 - bytes, kFill)) << row.text;
    }
}

TEST_F(PluginExports, ExecutionAliasFillsNineteenBytes) {
    auto alias = Export<AliasFunction>("GetExecutionAlias");
    ASSERT_NE(alias, nullptr);
    std::string buffer(40, kFill);
    EXPECT_EQ(alias(0, buffer.data()), buffer.data());
    EXPECT_EQ(buffer, std::string("Display MessageBox") + '\0' + std::string(21, kFill));
}

TEST_F(PluginExports, IndicesPastTheTablesGiveNullAndLeaveTheBuffer) {
    auto condition = Export<AliasFunction>("GetConditionAlias");
    auto execution = Export<AliasFunction>("GetExecutionAlias");
    const std::string untouched(40, kFill);
    for (unsigned index : {5u, 6u, UINT_MAX}) {
        std::string buffer = untouched;
        EXPECT_EQ(condition(index, buffer.data()), nullptr) << index;
        EXPECT_EQ(buffer, untouched);
    }
    for (unsigned index : {1u, UINT_MAX}) {
        std::string buffer = untouched;
        EXPECT_EQ(execution(index, buffer.data()), nullptr) << index;
        EXPECT_EQ(buffer, untouched);
    }
}

TEST_F(PluginExports, VersionIsOneOnEveryCall) {
    auto version = Export<VersionFunction>("GetDllVersion");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(), 1);
    EXPECT_EQ(version(), 1);
}

TEST_F(PluginExports, EveryListedNameHasItsEntryPointAndNoMore) {
    for (const char* name : {"GetCondition_0", "GetCondition_1", "GetCondition_2", "GetCondition_3",
                             "GetCondition_4", "SetExecution_0"}) {
        EXPECT_NE(::GetProcAddress(library_, name), nullptr) << name;
    }
    for (const char* name : {"GetCondition_5", "SetExecution_1", "_GetDllVersion"}) {
        EXPECT_EQ(::GetProcAddress(library_, name), nullptr) << name;
    }
}

}  // namespace
