#include "Conditions.h"

namespace marlin {

namespace {

// S-1-5-32-544: the NT authority, the built-in domain, the Administrators alias.
constexpr std::array<std::uint8_t, 6> kNtAuthority = {0, 0, 0, 0, 0, 5};
constexpr std::array<std::uint32_t, 8> kAdministratorsSubAuthorities = {32, 544, 0, 0, 0, 0, 0, 0};

}  // namespace

int IsAdministrator(Platform& platform) {
    SidHandle administrators =
        platform.AllocateAndInitializeSid(kNtAuthority, 2, kAdministratorsSubAuthorities);
    if (administrators == nullptr) {
        return 0;
    }
    const bool enabled = platform.CheckTokenMembership(nullptr, administrators).value_or(false);
    platform.FreeSid(administrators);
    return enabled ? 1 : 0;
}

}  // namespace marlin
