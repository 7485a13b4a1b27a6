#pragma once

#include <string>

#include "LockingApplications.h"

namespace marlin {

inline constexpr std::uint32_t kFilesInUseStyle = 53;  // Retry and Cancel, exclamation mark
inline constexpr int kIdRetry = 4;

// The text of the "Files in Use" box: the request, a blank line, one bulleted line per name.
std::u16string ComposeFilesInUseMessage(const ApplicationNames& names);

}  // namespace marlin
