#pragma once

#include "Platform.h"

namespace marlin {

// The bodies of the conditions, each giving 1 or 0.
int IsAdministrator(Platform& platform);
int FilesInUse(Platform& platform, WindowHandle owner, const char* directoryText);
int IsSilent(Platform& platform);
int IsHidden(Platform& platform);
int IsSilentOrHidden(Platform& platform);
// 1 when the caller's account is in the Administrators group, elevated or not.
int IsAdminAccount(Platform& platform);

}  // namespace marlin
