#pragma once

#include <set>
#include <string>

#include "Platform.h"
#include "RestartManager.h"

namespace marlin {

// Display names of applications, ordered by UTF-16 code units, each once.
using ApplicationNames = std::set<std::u16string>;

// The applications that hold files under the directory open, as the Restart Manager sees them.
// Empty when none does, and when the check cannot be made.
ApplicationNames FindLockingApplications(Platform& platform, const std::u16string& directory);

// The applications (services left out) that the session's registered files are held by, each
// name in the form the box may show (SafeAppName).
ApplicationNames ReadLockingAppNames(RestartManager& restartManager, std::uint32_t session);

}  // namespace marlin
