#include <memory>

#include "Conditions.h"

namespace marlin {

namespace {

// S-1-5-32-544: the NT authority, the built-in domain, the Administrators alias.
constexpr std::array<std::uint8_t, 6> kNtAuthority = {0, 0, 0, 0, 0, 5};
constexpr std::array<std::uint32_t, 8> kAdministratorsSubAuthorities = {32, 544, 0, 0, 0, 0, 0, 0};

struct SidRelease {
    Platform* platform;
    void operator()(SidHandle sid) const { platform->FreeSid(sid); }
};
struct TokenRelease {
    Platform* platform;
    void operator()(TokenHandle token) const { platform->CloseToken(token); }
};
using OwnedSid = std::unique_ptr<void, SidRelease>;
using OwnedToken = std::unique_ptr<void, TokenRelease>;

}  // namespace

int IsAdminAccount(Platform& platform) {
    const OwnedSid administrators(
        platform.AllocateAndInitializeSid(kNtAuthority, 2, kAdministratorsSubAuthorities),
        SidRelease{&platform});
    if (administrators == nullptr) {
        return 0;
    }
    const OwnedToken token(platform.OpenEffectiveToken(), TokenRelease{&platform});
    if (token == nullptr) {
        return 0;
    }
    const auto elevation = platform.GetTokenElevationType(token.get());
    if (!elevation) {
        return 0;
    }
    // A filtered administrator has the group only for deny; the full token linked to it has
    // it enabled. Every other token answers for itself.
    if (*elevation == TokenElevationType::Limited) {
        const OwnedToken linked(platform.GetLinkedToken(token.get()), TokenRelease{&platform});
        if (linked == nullptr) {
            return 0;
        }
        return platform.CheckTokenMembership(linked.get(), administrators.get()).value_or(false)
                   ? 1
                   : 0;
    }
    // The effective token itself may be a primary token, which the membership test refuses:
    // a null token makes it test an impersonation copy of it.
    return platform.CheckTokenMembership(nullptr, administrators.get()).value_or(false) ? 1 : 0;
}

}  // namespace marlin
