#include "Exports.h"

#include "core/AliasTables.h"
#include "core/CloseApplications.h"
#include "core/Conditions.h"
#include "core/DisplayMessageBox.h"
#include "win32/Win32Platform.h"

namespace {

// Nothing may unwind into the host, which knows only C: a failure inside an entry point (the
// only one possible is running out of memory) is folded into the entry point's plain result.
template <typename Body>
int Guarded(int resultOnFailure, Body body) {
    try {
        marlin::Win32Platform platform;
        return body(platform);
    } catch (...) {
        return resultOnFailure;
    }
}

}  // namespace

extern "C" {

int __cdecl GetDllVersion() {
    return marlin::kDllVersion;
}

char* __cdecl GetConditionAlias(unsigned index, char* buffer) {
    return marlin::CopyConditionAlias(index, buffer);
}

char* __cdecl GetExecutionAlias(unsigned index, char* buffer) {
    return marlin::CopyExecutionAlias(index, buffer);
}

int __cdecl GetCondition_0(HWND, unsigned, const char*) {
    return Guarded(0, [](auto& platform) { return marlin::IsAdministrator(platform); });
}

int __cdecl GetCondition_1(HWND owner, unsigned, const char* directory) {
    return Guarded(0,
                   [&](auto& platform) { return marlin::FilesInUse(platform, owner, directory); });
}

int __cdecl GetCondition_2(HWND, unsigned, const char*) {
    return Guarded(0, [](auto& platform) { return marlin::IsSilent(platform); });
}

int __cdecl GetCondition_3(HWND, unsigned, const char*) {
    return Guarded(0, [](auto& platform) { return marlin::IsHidden(platform); });
}

int __cdecl GetCondition_4(HWND, unsigned, const char*) {
    return Guarded(0, [](auto& platform) { return marlin::IsSilentOrHidden(platform); });
}

int __cdecl GetCondition_5(HWND, unsigned, const char*) {
    return Guarded(0, [](auto& platform) { return marlin::IsAdminAccount(platform); });
}

int __cdecl SetExecution_0(HWND owner, unsigned, const char* message, const char* iconKeyword) {
    return Guarded(1, [&](auto& platform) {
        return marlin::DisplayMessageBox(platform, owner, message, iconKeyword);
    });
}

int __cdecl SetExecution_1(HWND, unsigned, const char* directory, const char* mode) {
    return Guarded(
        1, [&](auto& platform) { return marlin::CloseApplications(platform, directory, mode); });
}
}
