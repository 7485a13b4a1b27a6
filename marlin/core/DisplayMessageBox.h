#pragma once

#include <cstdint>

#include "Platform.h"

namespace marlin {

inline constexpr std::uint32_t kCriticalStyle = 16;
inline constexpr std::uint32_t kExclamationStyle = 48;
inline constexpr std::uint32_t kInformationStyle = 64;

// The whole message-box style that an icon keyword selects (a single OK button).
std::uint32_t MessageBoxStyleFor(const char* iconKeyword);

// The "Display MessageBox" action: <P> becomes a line break and <T> a TAB. Always 1.
int DisplayMessageBox(Platform& platform, WindowHandle owner, const char* message,
                      const char* iconKeyword);

}  // namespace marlin
