#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Platform.h"

namespace marlin::testing {

// One application as the fake Restart Manager reports it.
struct Holder {
    std::u16string name;
    std::uint32_t type = 1;  // RmMainWindow
};

// What the fake Restart Manager does in one session.
struct RestartManagerPass {
    std::vector<Holder> holders;
    // Holders that come to hold files just before each answer to a request with a buffer: the
    // first entry before the first such request, and so on.
    std::vector<std::vector<Holder>> latecomers;
    std::optional<std::uint32_t> getListAnswer;  // forces this answer to every request
    bool memoryRunsOut = false;                  // every request throws std::bad_alloc
};

inline RestartManagerPass HeldBy(std::vector<Holder> holders) {
    RestartManagerPass pass;
    pass.holders = std::move(holders);
    return pass;
}

// The caller's token as the membership test and the elevation query see it. A nullopt
// membership makes the test fail.
struct FakeToken {
    std::optional<TokenElevationType> elevation;
    std::optional<bool> administratorsEnabled;
    bool hasLinkedToken;
    std::optional<bool> linkedAdministratorsEnabled;
};

// An administrator's installer that runs elevated: the full token, linked to the filtered one.
inline constexpr FakeToken kElevatedAdministrator{TokenElevationType::Full, true, true, false};
// The same administrator before elevating: Administrators for deny only, the full token linked.
inline constexpr FakeToken kFilteredAdministrator{TokenElevationType::Limited, false, true, true};
// A standard user: one token, without the group.
inline constexpr FakeToken kStandardUser{TokenElevationType::Default, false, false, std::nullopt};
// An administrator where UAC is off, or the built-in Administrator: one token, group enabled.
inline constexpr FakeToken kAdministratorWithoutUac{TokenElevationType::Default, true, false,
                                                    std::nullopt};

// One request to shut down what holds a session's files.
struct Shutdown {
    std::uint32_t flags;
    std::vector<std::u16string> files;  // registered with the session before the request
};

struct ShownBox {
    WindowHandle owner;
    std::u16string text;
    std::u16string caption;
    std::uint32_t style;
};

struct FakeDirectory {
    std::vector<DirectoryEntry> entries;
    std::uint32_t errorAtEnd = kErrorNoMoreFiles;
    std::optional<DirectoryIdentity> identity;
};

// A scripted system: a command line, a token, a directory tree, a Restart Manager and a user
// who answers message boxes. It records what the logic asked of it.
class FakePlatform : public Platform {
  public:
    // Command line.
    std::vector<std::u16string> arguments{u"C:\\setup.exe"};
    int commandLineSplits = 0;

    // Token.
    bool sidCanBeBuilt = true;
    bool tokenOpens = true;
    FakeToken token = kElevatedAdministrator;
    std::vector<TokenHandle> membershipTokens;  // the token of each membership test, null or not
    int tokensOpen = 0;
    std::vector<std::array<std::uint32_t, 8>> sidsBuilt;
    std::array<std::uint8_t, 6> lastAuthority{};
    int lastSubAuthorityCount = 0;
    int sidsFreed = 0;

    // File system, keyed by the exact directory text; a missing key cannot be listed.
    std::map<std::u16string, FakeDirectory> directories;
    // Directory links: the link's path and the directory it points to.
    std::map<std::u16string, std::u16string> links;
    std::vector<std::u16string> patternsAsked;
    int identitiesAsked = 0;
    int listingsOpen = 0;

    // Restart Manager.
    bool restartManagerLoads = true;
    std::uint32_t startSessionAnswer = kErrorSuccess;
    std::vector<RestartManagerPass> passes;  // one per session, the last one repeats
    int libraryLoads = 0;
    int librariesHeld = 0;
    int sessionsStarted = 0;
    int sessionsEnded = 0;
    int getListRequests = 0;
    std::vector<std::vector<std::u16string>> registeredFiles;  // per session
    bool shutdownResolved = true;                              // the library has RmShutdown
    std::uint32_t shutdownAnswer = kErrorSuccess;
    std::vector<Shutdown> shutdowns;

    // User.
    std::deque<int> answers;  // buttons pressed, in order; Cancel once they run out
    std::vector<ShownBox> boxes;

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
    std::uint32_t GetLastError() override { return lastError_; }
    std::optional<DirectoryIdentity> IdentifyDirectory(const std::u16string& path) override;
    std::unique_ptr<RestartManager> LoadRestartManager() override;
    int ShowMessageBox(WindowHandle owner, const std::u16string& text,
                       const std::u16string& caption, std::uint32_t style) override;

    // Helpers for building a tree: a directory with files and subdirectory names.
    void AddDirectory(const std::u16string& path, std::vector<std::u16string> files,
                      std::vector<std::u16string> subdirectories = {});
    void AddLink(const std::u16string& parent, const std::u16string& name,
                 const std::u16string& target);
    const RestartManagerPass& PassOfSession(int session) const;
    // The path with every link along it replaced by its target.
    std::u16string Resolve(const std::u16string& path) const;

  private:
    struct Listing {
        const FakeDirectory* directory;
        std::size_t next;
    };
    std::vector<std::unique_ptr<Listing>> listings_;
    std::uint32_t lastError_ = 0;
    std::uint64_t nextIdentity_ = 1;
    // The tokens' handles: only their addresses are used.
    char effectiveToken_ = 0;
    char linkedToken_ = 0;
};

std::string Narrow(const std::u16string& text);

}  // namespace marlin::testing
