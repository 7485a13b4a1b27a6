#pragma once

#include <cstdint>

#include "Platform.h"

namespace marlin {

inline constexpr std::uint32_t kCriticalStyle = 16;
inline constexpr std::uint32_t kExclamationStyle = 48;
inline constexpr std::uint32_t kInformationStyle = 64;

// The whole message-box style that an icon keyword selects (a single OK button). A null
// keyword reads as the empty text, which matches every keyword.
std::uint32_t MessageBoxStyleFor(const char* iconKeyword);

// The "Display MessageBox" action: <P> becomes a line break and <T> a TAB. Always 1. A null
// message reads as the empty text.
int DisplayMessageBox(Platform& platform, WindowHandle owner, const char* message,
                      const char* iconKeyword);

}  // namespace marlin
