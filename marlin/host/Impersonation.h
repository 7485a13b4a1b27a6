#pragma once

namespace marlin::host {

// Makes the calling thread act as a standard user: it impersonates a copy of the process token
// in which the Administrators group is for deny only. False when that cannot be arranged.
bool ImpersonateStandardUser();

// Makes the calling thread act as an administrator whose installer has not been elevated yet:
// it impersonates the filtered token of the process's administrator (the process token itself
// when it is the filtered one, else the filtered token linked to it), with the Administrators
// group for deny only, so that the full token stays linked to it. False when the process's
// account has no such pair of tokens.
bool ImpersonateFilteredAdministrator();

}  // namespace marlin::host
