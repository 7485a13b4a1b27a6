#pragma once

#include "Platform.h"

namespace marlin {

// The bodies of the five conditions, each giving 1 or 0.
int IsAdministrator(Platform& platform);
int FilesInUse(Platform& platform, WindowHandle owner, const char* directoryText);
int IsSilent(Platform& platform);
int IsHidden(Platform& platform);
int IsSilentOrHidden(Platform& platform);

}  // namespace marlin
