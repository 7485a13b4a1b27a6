#pragma once

namespace marlin::host {

// Makes the calling thread act as a standard user: it impersonates a copy of the process token
// in which the Administrators group is for deny only. False when that cannot be arranged.
bool ImpersonateStandardUser();

}  // namespace marlin::host
