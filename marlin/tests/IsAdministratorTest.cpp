#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "core/Conditions.h"

namespace marlin {
namespace {

using testing::FakePlatform;

TEST(IsAdministrator, AsksForTheBuiltInAdministratorsGroup) {
    FakePlatform platform;
    EXPECT_EQ(IsAdministrator(platform), 1);
    EXPECT_EQ(platform.lastAuthority, (std::array<std::uint8_t, 6>{0, 0, 0, 0, 0, 5}));
    EXPECT_EQ(platform.lastSubAuthorityCount, 2);
    ASSERT_EQ(platform.sidsBuilt.size(), 1u);
    EXPECT_EQ(platform.sidsBuilt[0], (std::array<std::uint32_t, 8>{32, 544, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(platform.sidsFreed, 1);
}

struct MembershipCase {
    bool sidCanBeBuilt;
    std::optional<bool> membership;
    int expected;
    int sidsFreed;
};

class IsAdministratorFolds : public ::testing::TestWithParam<MembershipCase> {};

TEST_P(IsAdministratorFolds, EveryFailureToZeroAndFreesWhatItBuilt) {
    FakePlatform platform;
    platform.sidCanBeBuilt = GetParam().sidCanBeBuilt;
    platform.token.administratorsEnabled = GetParam().membership;
    EXPECT_EQ(IsAdministrator(platform), GetParam().expected);
    EXPECT_EQ(platform.sidsFreed, GetParam().sidsFreed);
}

INSTANTIATE_TEST_SUITE_P(Token, IsAdministratorFolds,
                         ::testing::Values(MembershipCase{true, true, 1, 1},
                                           MembershipCase{true, false, 0, 1},
                                           MembershipCase{true, std::nullopt, 0, 1},
                                           MembershipCase{false, true, 0, 0}));

}  // namespace
}  // namespace marlin
