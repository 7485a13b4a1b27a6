#pragma once

#include <cstdint>

#include "Platform.h"

namespace marlin {

// The shutdown that the mode text asks for: kRmForceShutdown for "force" in any case, a polite
// one (0) for every other text, the empty and the null text included, so that a mistyped mode
// never risks the user's unsaved work.
std::uint32_t ShutdownFlagsFor(const char* mode);

// The "Close Applications" action: registers every file under the folder with a Restart
// Manager session and asks the session to shut down what holds them. It shows nothing, in any
// run, and gives 1 whatever happened: "Files in Use" tells the host what still holds files. A
// folder that cannot be listed completely, or holds no file, closes nothing.
int CloseApplications(Platform& platform, const char* directoryText, const char* mode);

}  // namespace marlin
