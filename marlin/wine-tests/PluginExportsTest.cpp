// The export table called in-process, as an installer host calls it.
#include <windows.h>

#include <climits>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "WineBench.h"

namespace {

using AliasFunction = char*(__cdecl*)(unsigned, char*);
using VersionFunction = int(__cdecl*)();
using ConditionFunction = int(__cdecl*)(HWND, unsigned, const char*);
using ActionFunction = int(__cdecl*)(HWND, unsigned, const char*, const char*);

// Every test loads the plug-in before its body and releases it afterwards, so pointers from Export
// are valid only within the test that fetched them.
class PluginExports : public ::testing::Test {
  protected:
    void SetUp() override {
        // The full path picks the copy beside this test program instead of leaving the choice to
        // the loader's search order.
        library_ = ::LoadLibraryW((marlin::bench::BenchDirectory() + L"\\Marlin.dll").c_str());
        ASSERT_NE(library_, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a fatal failure in SetUp, when there is no library to release.
        if (library_ != nullptr) {
            ::FreeLibrary(library_);
        }
    }

    // Gives null for a name that is not exported. Nothing checks the requested type against the
    // real function, so signature and calling convention must be right. The step through void
    // (*)() avoids a compiler warning about casting between unlike function types.
    template <typename Function>
    Function Export(const char* name) {
        return reinterpret_cast<Function>(
            reinterpret_cast<void (*)()>(::GetProcAddress(library_, name)));
    }

    HMODULE library_ = nullptr;
};

// Occurs in no alias and is not zero, so a byte written too far and a missing terminator both show
// up.
constexpr char kFill = '\xCC';

TEST_F(PluginExports, ConditionAliasesWriteTheirBytesAndNoMore) {
    auto alias = Export<AliasFunction>("GetConditionAlias");
    ASSERT_NE(alias, nullptr);
    const struct {
        unsigned index;
        std::string text;
    } table[] = {{0, "Is Administrator"}, {1, "Files in Use"},        {2, "Is Silent"},
                 {3, "Is Hidden"},        {4, "Is Silent or Hidden"}, {5, "Is Admin Account"}};
    for (const auto& row : table) {
        std::string buffer(40, kFill);
        EXPECT_EQ(alias(row.index, buffer.data()), buffer.data());
        const std::size_t bytes = row.text.size() + 1;
        EXPECT_EQ(buffer.substr(0, bytes), row.text + '\0');
        EXPECT_EQ(buffer.substr(bytes), std::string(40 - bytes, kFill)) << row.text;
    }
}

TEST_F(PluginExports, ExecutionAliasesFillNineteenBytes) {
    auto alias = Export<AliasFunction>("GetExecutionAlias");
    ASSERT_NE(alias, nullptr);
    for (const auto& [index, text] :
         {std::pair{0u, "Display MessageBox"}, std::pair{1u, "Close Applications"}}) {
        std::string buffer(40, kFill);
        EXPECT_EQ(alias(index, buffer.data()), buffer.data());
        EXPECT_EQ(buffer, std::string(text) + '\0' + std::string(21, kFill));
    }
}

TEST_F(PluginExports, IndicesPastTheTablesGiveNullAndLeaveTheBuffer) {
    auto condition = Export<AliasFunction>("GetConditionAlias");
    auto execution = Export<AliasFunction>("GetExecutionAlias");
    const std::string untouched(40, kFill);
    for (unsigned index : {6u, 7u, UINT_MAX}) {
        std::string buffer = untouched;
        EXPECT_EQ(condition(index, buffer.data()), nullptr) << index;
        EXPECT_EQ(buffer, untouched);
    }
    for (unsigned index : {2u, UINT_MAX}) {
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

// A host that passes null pointers must not lose its process: a null text reads as the empty
// text, and a null alias buffer gives null.
TEST_F(PluginExports, NullPointersAreReadAsEmptyTextsOrNoBuffer) {
    if (::GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) != 0) {
        GTEST_SKIP() << "a display is set: the action's box would wait for an answer";
    }
    EXPECT_EQ(Export<AliasFunction>("GetConditionAlias")(0, nullptr), nullptr);
    EXPECT_EQ(Export<AliasFunction>("GetExecutionAlias")(0, nullptr), nullptr);
    const struct {
        const char* name;
        int result;
    } conditions[] = {{"GetCondition_0", 1}, {"GetCondition_1", 0}, {"GetCondition_2", 0},
                      {"GetCondition_3", 0}, {"GetCondition_4", 0}, {"GetCondition_5", 1}};
    for (const auto& condition : conditions) {
        EXPECT_EQ(Export<ConditionFunction>(condition.name)(nullptr, 0, nullptr), condition.result)
            << condition.name;
    }
    EXPECT_EQ(Export<ActionFunction>("SetExecution_0")(nullptr, 0, nullptr, nullptr), 1);
    EXPECT_EQ(Export<ActionFunction>("SetExecution_1")(nullptr, 0, nullptr, nullptr), 1);
}

// The empty text once named the root of the current drive and walked all of it.
TEST_F(PluginExports, EmptyFolderTextGivesZeroAtOnce) {
    EXPECT_EQ(Export<ConditionFunction>("GetCondition_1")(nullptr, 0, ""), 0);
}

TEST_F(PluginExports, EveryListedNameHasItsEntryPointAndNoMore) {
    for (const char* name :
         {"GetCondition_0", "GetCondition_1", "GetCondition_2", "GetCondition_3", "GetCondition_4",
          "GetCondition_5", "SetExecution_0", "SetExecution_1"}) {
        EXPECT_NE(::GetProcAddress(library_, name), nullptr) << name;
    }
    for (const char* name : {"GetCondition_6", "SetExecution_2", "_GetDllVersion"}) {
        EXPECT_EQ(::GetProcAddress(library_, name), nullptr) << name;
    }
}

}  // namespace
