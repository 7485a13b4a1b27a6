#pragma once

#include <set>
#include <string>

#include "Platform.h"

namespace marlin {

// Names of the slash switches on the process command line, each distinct name once. The
// program path (element 0) is never a switch.
std::set<std::u16string> CollectSwitches(Platform& platform);

// Whether the command line carries the switch, compared without regard to case. The command
// line is read afresh on every call.
bool HasSwitch(Platform& platform, const std::u16string& name);

// The one question the interactive entry points ask before showing anything.
bool IsSilentOrHiddenRun(Platform& platform);

}  // namespace marlin
