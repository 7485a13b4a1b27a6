#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "core/Conditions.h"

namespace marlin {
namespace {

using testing::FakePlatform;
using testing::FakeToken;

enum class Asked { Nothing, EffectiveToken, LinkedToken };

struct AccountCase {
    const char* name;
    FakeToken token;
    int isAdminAccount;
    int isAdministrator;
    Asked asked;  // the token whose membership "Is Admin Account" tested
};

class IsAdminAccountOf : public ::testing::TestWithParam<AccountCase> {};

// "Is Administrator" is the same token's other question: the two differ exactly for the
// filtered administrator.
TEST_P(IsAdminAccountOf, TokenAndReleasesWhatItOpened) {
    FakePlatform platform;
    platform.token = GetParam().token;
    EXPECT_EQ(IsAdminAccount(platform), GetParam().isAdminAccount);
    EXPECT_EQ(platform.tokensOpen, 0);
    EXPECT_EQ(platform.sidsFreed, static_cast<int>(platform.sidsBuilt.size()));
    ASSERT_EQ(platform.sidsBuilt.size(), 1u);
    EXPECT_EQ(platform.lastAuthority, (std::array<std::uint8_t, 6>{0, 0, 0, 0, 0, 5}));
    EXPECT_EQ(platform.sidsBuilt[0], (std::array<std::uint32_t, 8>{32, 544, 0, 0, 0, 0, 0, 0}));
    switch (GetParam().asked) {
        case Asked::Nothing:
            EXPECT_TRUE(platform.membershipTokens.empty());
            break;
        case Asked::EffectiveToken:
            EXPECT_EQ(platform.membershipTokens, std::vector<TokenHandle>{nullptr});
            break;
        case Asked::LinkedToken:
            ASSERT_EQ(platform.membershipTokens.size(), 1u);
            EXPECT_NE(platform.membershipTokens[0], nullptr);
            break;
    }
    EXPECT_EQ(IsAdministrator(platform), GetParam().isAdministrator);
}

constexpr auto kFull = TokenElevationType::Full;
constexpr auto kLimited = TokenElevationType::Limited;
constexpr auto kDefault = TokenElevationType::Default;

INSTANTIATE_TEST_SUITE_P(
    Tokens, IsAdminAccountOf,
    ::testing::Values(
        AccountCase{"elevated", testing::kElevatedAdministrator, 1, 1, Asked::EffectiveToken},
        AccountCase{"filtered", testing::kFilteredAdministrator, 1, 0, Asked::LinkedToken},
        AccountCase{"standard", testing::kStandardUser, 0, 0, Asked::EffectiveToken},
        AccountCase{"noUac", testing::kAdministratorWithoutUac, 1, 1, Asked::EffectiveToken},
        // Failures, each 0.
        AccountCase{"unknownElevation", {std::nullopt, true, true, true}, 0, 1, Asked::Nothing},
        AccountCase{"filteredWithoutLink", {kLimited, false, false, true}, 0, 0, Asked::Nothing},
        AccountCase{
            "linkedTestFails", {kLimited, false, true, std::nullopt}, 0, 0, Asked::LinkedToken},
        AccountCase{"testFails", {kFull, std::nullopt, true, true}, 0, 0, Asked::EffectiveToken},
        // Only a filtered token is answered by its linked one.
        AccountCase{"fullWithAdminLink", {kFull, false, true, true}, 0, 0, Asked::EffectiveToken},
        AccountCase{
            "defaultWithAdminLink", {kDefault, false, true, true}, 0, 0, Asked::EffectiveToken}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(IsAdminAccount, GivesZeroWhenTheSidOrTheTokenCannotBeHad) {
    FakePlatform noSid;
    noSid.sidCanBeBuilt = false;
    EXPECT_EQ(IsAdminAccount(noSid), 0);
    EXPECT_EQ(noSid.tokensOpen, 0);

    FakePlatform noToken;
    noToken.tokenOpens = false;
    EXPECT_EQ(IsAdminAccount(noToken), 0);
    EXPECT_EQ(noToken.sidsFreed, 1);
    EXPECT_TRUE(noToken.membershipTokens.empty());
}

}  // namespace
}  // namespace marlin
