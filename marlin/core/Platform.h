#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RestartManager.h"

namespace marlin {

// Opaque handles of the platform, carried by the core but never looked into.
using WindowHandle = void*;
using SidHandle = void*;
using FindHandle = void*;
using TokenHandle = void*;

// TOKEN_ELEVATION_TYPE: an administrator under UAC has a filtered (limited) token and a full
// one linked to each other; every other account has one token of the default type.
enum class TokenElevationType : std::uint32_t { Default = 1, Full = 2, Limited = 3 };

struct DirectoryEntry {
    std::u16string name;
    std::uint32_t attributes = 0;
};

// Volume serial number and file index: two paths that name the same directory, through a
// link or not, have the same identity.
struct DirectoryIdentity {
    std::uint32_t volumeSerial = 0;
    std::uint64_t fileIndex = 0;
    auto operator<=>(const DirectoryIdentity&) const = default;
};

inline constexpr std::uint32_t kFileAttributeDirectory = 0x10;
inline constexpr std::uint32_t kFileAttributeReparsePoint = 0x400;
inline constexpr std::uint32_t kErrorNoMoreFiles = 18;

// Everything the plug-in asks of the operating system. The logic in this folder sees the
// system only through this interface, so that it runs against a fake as well as on Windows.
class Platform {
  public:
    virtual ~Platform() = default;

    // The process command line split into its elements; empty when it cannot be split.
    virtual std::vector<std::u16string> CommandLineArguments() = 0;
    // Whole-string comparison code unit by code unit, ignoring case, the same in every locale.
    virtual bool EqualIgnoringCase(const std::u16string& a, const std::u16string& b) = 0;

    // A security identifier, or null when it cannot be built.
    virtual SidHandle AllocateAndInitializeSid(
        const std::array<std::uint8_t, 6>& authority, std::uint8_t subAuthorityCount,
        const std::array<std::uint32_t, 8>& subAuthorities) = 0;
    // Whether the identifier is an enabled group of the token, or with a null token of the
    // calling thread's effective token; nullopt when the test itself fails.
    virtual std::optional<bool> CheckTokenMembership(TokenHandle token, SidHandle sid) = 0;
    virtual void FreeSid(SidHandle sid) = 0;

    // The calling thread's effective token (its impersonation token, else the process token),
    // opened to be queried; null when it cannot be opened.
    virtual TokenHandle OpenEffectiveToken() = 0;
    // nullopt when the token cannot tell.
    virtual std::optional<TokenElevationType> GetTokenElevationType(TokenHandle token) = 0;
    // The full token linked to a filtered one, opened; null when there is none to be had.
    virtual TokenHandle GetLinkedToken(TokenHandle token) = 0;
    virtual void CloseToken(TokenHandle token) = 0;

    // Directory listing: a null handle means the listing could not start.
    virtual FindHandle FindFirst(const std::u16string& pattern, DirectoryEntry& entry) = 0;
    virtual bool FindNext(FindHandle handle, DirectoryEntry& entry) = 0;
    virtual void FindClose(FindHandle handle) = 0;
    virtual std::uint32_t GetLastError() = 0;
    // The identity of a directory, or nullopt when it cannot be learnt.
    virtual std::optional<DirectoryIdentity> IdentifyDirectory(const std::u16string& path) = 0;

    // rstrtmgr.dll loaded by name from the system folder, never from the program's folder, with
    // its functions resolved; null when it cannot be loaded or lacks one of the four that
    // "Files in Use" needs. The library stays loaded while the returned object lives.
    virtual std::unique_ptr<RestartManager> LoadRestartManager() = 0;

    // Shows a modal box and gives the button pressed, 0 when it could not be shown.
    virtual int ShowMessageBox(WindowHandle owner, const std::u16string& text,
                               const std::u16string& caption, std::uint32_t style) = 0;
};

}  // namespace marlin
