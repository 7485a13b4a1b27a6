#include "Win32Platform.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>

#include "WideText.h"

namespace marlin {

namespace {

void CopyEntry(const WIN32_FIND_DATAW& found, DirectoryEntry& entry) {
    entry.name = FromWide(found.cFileName);
    entry.attributes = found.dwFileAttributes;
}

}  // namespace

std::vector<std::u16string> Win32Platform::CommandLineArguments() {
    int count = 0;
    // Freed on every way out, running out of memory while copying included.
    const std::unique_ptr<LPWSTR, decltype(&::LocalFree)> elements(
        ::CommandLineToArgvW(::GetCommandLineW(), &count), &::LocalFree);
    std::vector<std::u16string> arguments;
    if (elements == nullptr) {
        return arguments;
    }
    for (int i = 0; i < count; ++i) {
        arguments.push_back(FromWide(elements.get()[i]));
    }
    return arguments;
}

bool Win32Platform::EqualIgnoringCase(const std::u16string& a, const std::u16string& b) {
    // Ordinal: a comparison by the user's locale may take I and i for different letters (in
    // Turkish) or skip characters it deems ignorable, and a switch must mean the same
    // everywhere.
    return ::CompareStringOrdinal(AsWide(a), -1, AsWide(b), -1, TRUE) == CSTR_EQUAL;
}

SidHandle Win32Platform::AllocateAndInitializeSid(
    const std::array<std::uint8_t, 6>& authority, std::uint8_t subAuthorityCount,
    const std::array<std::uint32_t, 8>& subAuthorities) {
    SID_IDENTIFIER_AUTHORITY identifierAuthority;
    std::copy(authority.begin(), authority.end(), identifierAuthority.Value);
    PSID sid = nullptr;
    if (!::AllocateAndInitializeSid(&identifierAuthority, subAuthorityCount, subAuthorities[0],
                                    subAuthorities[1], subAuthorities[2], subAuthorities[3],
                                    subAuthorities[4], subAuthorities[5], subAuthorities[6],
                                    subAuthorities[7], &sid)) {
        return nullptr;
    }
    return sid;
}

std::optional<bool> Win32Platform::CheckTokenMembership(TokenHandle token, SidHandle sid) {
    BOOL isMember = FALSE;
    if (!::CheckTokenMembership(token, sid, &isMember)) {
        return std::nullopt;
    }
    return isMember != FALSE;
}

void Win32Platform::FreeSid(SidHandle sid) {
    ::FreeSid(sid);
}

TokenHandle Win32Platform::OpenEffectiveToken() {
    HANDLE token = nullptr;
    // Opened as the process, not as the client the thread impersonates: a client's token of
    // identification level cannot open its own token.
    if (::OpenThreadToken(::GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) {
        return token;
    }
    if (::GetLastError() != ERROR_NO_TOKEN) {
        return nullptr;
    }
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return token;
    }
    return nullptr;
}

std::optional<TokenElevationType> Win32Platform::GetTokenElevationType(TokenHandle token) {
    TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
    DWORD size = 0;
    if (!::GetTokenInformation(token, ::TokenElevationType, &type, sizeof type, &size)) {
        return std::nullopt;
    }
    switch (type) {
        case TokenElevationTypeFull:
            return TokenElevationType::Full;
        case TokenElevationTypeLimited:
            return TokenElevationType::Limited;
        default:
            return TokenElevationType::Default;
    }
}

TokenHandle Win32Platform::GetLinkedToken(TokenHandle token) {
    TOKEN_LINKED_TOKEN linked = {};
    DWORD size = 0;
    if (!::GetTokenInformation(token, TokenLinkedToken, &linked, sizeof linked, &size)) {
        return nullptr;
    }
    return linked.LinkedToken;
}

void Win32Platform::CloseToken(TokenHandle token) {
    ::CloseHandle(token);
}

FindHandle Win32Platform::FindFirst(const std::u16string& pattern, DirectoryEntry& entry) {
    WIN32_FIND_DATAW found;
    HANDLE listing = ::FindFirstFileW(AsWide(pattern), &found);
    if (listing == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    CopyEntry(found, entry);
    return listing;
}

bool Win32Platform::FindNext(FindHandle handle, DirectoryEntry& entry) {
    WIN32_FIND_DATAW found;
    if (!::FindNextFileW(handle, &found)) {
        return false;
    }
    CopyEntry(found, entry);
    return true;
}

void Win32Platform::FindClose(FindHandle handle) {
    ::FindClose(handle);
}

std::uint32_t Win32Platform::GetLastError() {
    return ::GetLastError();
}

std::optional<DirectoryIdentity> Win32Platform::IdentifyDirectory(const std::u16string& path) {
    // Opening follows links, so a link and its target give one identity.
    HANDLE directory = ::CreateFileW(AsWide(path), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (directory == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information;
    const BOOL known = ::GetFileInformationByHandle(directory, &information);
    ::CloseHandle(directory);
    if (!known) {
        return std::nullopt;
    }
    return DirectoryIdentity{
        information.dwVolumeSerialNumber,
        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

int Win32Platform::ShowMessageBox(WindowHandle owner, const std::u16string& text,
                                  const std::u16string& caption, std::uint32_t style) {
    return ::MessageBoxW(static_cast<HWND>(owner), AsWide(text), AsWide(caption), style);
}

}  // namespace marlin
