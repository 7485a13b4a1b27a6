#pragma once

#include "core/Platform.h"

namespace marlin {

// The plug-in's view of Windows: each member is one system call or a short, fixed sequence of
// them. It holds no state, so every entry point makes its own.
class Win32Platform final : public Platform {
  public:
    std::vector<std::u16string> CommandLineArguments() override;
    bool EqualIgnoringCase(const std::u16string& a, const std::u16string& b) override;
    SidHandle AllocateAndInitializeSid(const std::array<std::uint8_t, 6>& authority,
                                       std::uint8_t subAuthorityCount,
                                       const std::array<std::uint32_t, 8>& subAuthorities) override;
    std::optional<bool> CheckTokenMembership(TokenHandle token, SidHandle sid) override;
    void FreeSid(SidHandle sid) override;
    TokenHandle OpenEffectiveToken() override;
    std::optional<TokenElevationType> GetTokenElevationType(TokenHandle token) override;
    TokenHandle GetLinkedToken(TokenHandle token) override;
    void CloseToken(TokenHandle token) override;
    FindHandle FindFirst(const std::u16string& pattern, DirectoryEntry& entry) override;
    bool FindNext(FindHandle handle, DirectoryEntry& entry) override;
    void FindClose(FindHandle handle) override;
    std::uint32_t GetLastError() override;
    std::optional<DirectoryIdentity> IdentifyDirectory(const std::u16string& path) override;
    std::unique_ptr<RestartManager> LoadRestartManager() override;
    int ShowMessageBox(WindowHandle owner, const std::u16string& text,
                       const std::u16string& caption, std::uint32_t style) override;
};

}  // namespace marlin
