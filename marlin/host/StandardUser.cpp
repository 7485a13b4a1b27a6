#include "StandardUser.h"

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

}  // namespace

bool ImpersonateStandardUser() {
    OwnedHandle process;
    if (!::OpenProcessToken(::GetCurrentProcess(),
                            TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ASSIGN_PRIMARY, process.Out())) {
        return false;
    }
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof(sid);
    if (!::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &sidSize)) {
        return false;
    }
    SID_AND_ATTRIBUTES denyOnly = {sid, 0};
    OwnedHandle restricted;
    if (!::CreateRestrictedToken(process.Get(), 0, 1, &denyOnly, 0, nullptr, 0, nullptr,
                                 restricted.Out())) {
        return false;
    }
    OwnedHandle impersonation;
    if (!::DuplicateTokenEx(restricted.Get(), TOKEN_IMPERSONATE | TOKEN_QUERY, nullptr,
                            SecurityImpersonation, TokenImpersonation, impersonation.Out())) {
        return false;
    }
    return ::SetThreadToken(nullptr, impersonation.Get()) != FALSE;
}

}  // namespace marlin::host
