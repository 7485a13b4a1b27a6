#include "Impersonation.h"

#include <windows.h>

namespace marlin::host {

namespace {

class OwnedHandle {
  public:
    OwnedHandle() = default;
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() {
        if (handle_ != nullptr) {
            ::CloseHandle(handle_);
        }
    }
    HANDLE* Out() { return &handle_; }
    HANDLE Get() const { return handle_; }

  private:
    HANDLE handle_ = nullptr;
};

// A copy of the token in which the Administrators group is for deny only.
bool RestrictAdministrators(HANDLE token, OwnedHandle& restricted) {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof(sid);
    if (!::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &sidSize)) {
        return false;
    }
    SID_AND_ATTRIBUTES denyOnly = {sid, 0};
    return ::CreateRestrictedToken(token, 0, 1, &denyOnly, 0, nullptr, 0, nullptr,
                                   restricted.Out()) != FALSE;
}

bool ImpersonateAtLevel(HANDLE token, SECURITY_IMPERSONATION_LEVEL level) {
    OwnedHandle impersonation;
    if (!::DuplicateTokenEx(token, TOKEN_IMPERSONATE | TOKEN_QUERY, nullptr, level,
                            TokenImpersonation, impersonation.Out())) {
        return false;
    }
    return ::SetThreadToken(nullptr, impersonation.Get()) != FALSE;
}

}  // namespace

bool ImpersonateStandardUser() {
    OwnedHandle process;
    if (!::OpenProcessToken(::GetCurrentProcess(),
                            TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ASSIGN_PRIMARY, process.Out())) {
        return false;
    }
    OwnedHandle restricted;
    if (!RestrictAdministrators(process.Get(), restricted)) {
        return false;
    }
    return ImpersonateAtLevel(restricted.Get(), SecurityImpersonation);
}

bool ImpersonateFilteredAdministrator() {
    OwnedHandle process;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, process.Out())) {
        return false;
    }
    TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
    DWORD size = 0;
    if (!::GetTokenInformation(process.Get(), TokenElevationType, &type, sizeof type, &size)) {
        return false;
    }
    OwnedHandle linked;
    HANDLE filtered = process.Get();
    if (type == TokenElevationTypeFull) {
        TOKEN_LINKED_TOKEN link = {};
        if (!::GetTokenInformation(process.Get(), TokenLinkedToken, &link, sizeof link, &size)) {
            return false;
        }
        *linked.Out() = link.LinkedToken;
        filtered = linked.Get();
    } else if (type != TokenElevationTypeLimited) {
        return false;
    }
    // Windows' filtered token already has the group for deny only; Wine's has it enabled.
    OwnedHandle restricted;
    if (!RestrictAdministrators(filtered, restricted)) {
        return false;
    }
    // An elevated process receives the filtered token at identification level only: enough
    // for the plug-in's questions about the caller.
    return ImpersonateAtLevel(restricted.Get(), SecurityImpersonation) ||
           ImpersonateAtLevel(restricted.Get(), SecurityIdentification);
}

}  // namespace marlin::host
