#include "core/AliasTables.h"

#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace marlin {
namespace {

constexpr char kFill = '\x5A';

struct AliasCase {
    unsigned index;
    const char* text;
    std::size_t bytes;
};

class ConditionAliases : public ::testing::TestWithParam<AliasCase> {};

TEST_P(ConditionAliases, WriteTheTextAndOneZeroAndLeaveTheTail) {
    std::string buffer(32, kFill);
    EXPECT_EQ(CopyConditionAlias(GetParam().index, buffer.data()), buffer.data());
    const std::size_t bytes = GetParam().bytes;
    EXPECT_EQ(buffer.substr(0, bytes), std::string(GetParam().text) + '\0');
    EXPECT_EQ(buffer.substr(bytes), std::string(32 - bytes, kFill));
}

INSTANTIATE_TEST_SUITE_P(Table, ConditionAliases,
                         ::testing::Values(AliasCase{0, "Is Administrator", 17},
                                           AliasCase{1, "Files in Use", 13},
                                           AliasCase{2, "Is Silent", 10},
                                           AliasCase{3, "Is Hidden", 10},
                                           AliasCase{4, "Is Silent or Hidden", 20},
                                           AliasCase{5, "Is Admin Account", 17}));

TEST(ExecutionAliases, EachFillsNineteenBytes) {
    for (const auto& [index, text] :
         {std::pair{0u, "Display MessageBox"}, std::pair{1u, "Close Applications"}}) {
        std::string buffer(19, kFill);
        EXPECT_EQ(CopyExecutionAlias(index, buffer.data()), buffer.data());
        EXPECT_EQ(buffer, std::string(text) + '\0');
    }
}

TEST(Aliases, IndicesPastTheTablesGiveNullAndWriteNothing) {
    const std::string untouched(32, kFill);
    for (unsigned index : {6u, 7u, 1000u, UINT_MAX}) {
        std::string buffer = untouched;
        EXPECT_EQ(CopyConditionAlias(index, buffer.data()), nullptr);
        EXPECT_EQ(buffer, untouched);
    }
    for (unsigned index : {2u, 3u, UINT_MAX}) {
        std::string buffer = untouched;
        EXPECT_EQ(CopyExecutionAlias(index, buffer.data()), nullptr);
        EXPECT_EQ(buffer, untouched);
    }
}

TEST(Aliases, NoBufferGivesNull) {
    EXPECT_EQ(CopyConditionAlias(0, nullptr), nullptr);
    EXPECT_EQ(CopyExecutionAlias(0, nullptr), nullptr);
}

}  // namespace
}  // namespace marlin
