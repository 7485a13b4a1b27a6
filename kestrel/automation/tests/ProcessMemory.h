#pragma once

#include <windows.h>

#include <psapi.h>

// The process's commit charge: its private memory. (PagefileUsage, not PrivateUsage, which
// Windows reports alike and Wine leaves at zero.)
inline SIZE_T PrivateBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}
