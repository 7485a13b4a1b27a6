#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Platform.h"

namespace marlin::fuzz {

// A broken promise of the core: say which, then stop so that libFuzzer keeps the input.
[[noreturn]] void Fail(const std::string& what);
void Expect(bool holds, const std::string& what);
std::string Narrow(const std::u16string& text);

// Up to `maxUnits` code units, biased towards the texts the core looks for.
std::u16string ConsumeElement(FuzzedDataProvider& input);

// One directory of the fake tree: what its listing gives and how it ends.
struct FuzzDirectory {
    struct Entry {
        std::u16string name;
        std::uint32_t attributes = 0;
        int target = -1;  // the directory an entry with the directory bit leads to
    };
    std::vector<Entry> entries;
    bool listingStarts = true;
    std::uint32_t errorAtEnd = kErrorNoMoreFiles;
    std::optional<DirectoryIdentity> identity;
};

struct ShownBox {
    WindowHandle owner;
    std::u16string text;
    std::u16string caption;
    std::uint32_t style;
    int answer;
    std::set<std::u16string> namesOfItsPass;
};

// A system whose every answer comes from the fuzzer's input: the command line, the token, a
// directory tree with links and cycles, the Restart Manager with its more-data race, and a user
// pressing buttons. It checks, as it goes, that the core uses it by the rules: handles closed
// once, sessions ended, buffers as large as the core says.
//
// The members carry no `override`: an operation that the seam drops is then merely unused here,
// and one it adds fails the build where it belongs.
class FuzzPlatform : public Platform {
  public:
    explicit FuzzPlatform(FuzzedDataProvider& input) : input_(input) {}
    ~FuzzPlatform();

    // Builds the command line and the directory tree (rooted at `root`) from the input.
    void ReadCommandLine();
    void ReadTree(const std::u16string& root);
    // Whether the command line names /silent or /hide, read here without the core.
    bool SilentOrHidden() const;

    // Every listing closed, every session ended, every identifier freed, every token closed.
    void ExpectAllReleased() const;

    std::vector<std::u16string> arguments;
    std::vector<ShownBox> boxes;
    int listingsStarted = 0;
    int sidsBuilt = 0;
    std::optional<bool> lastMembership;
    // The caller's token: what the elevation query answered, whether a linked token was handed
    // out, and which token the last membership test was of (null: the effective one).
    bool tokenOpened = false;
    std::optional<TokenElevationType> lastElevation;
    TokenHandle linkedToken = nullptr;
    std::optional<TokenHandle> lastMembershipToken;
    int libraryLoads = 0;
    int sessionStartsRefused = 0;
    int sessionsStarted = 0;
    std::vector<std::uint32_t> shutdowns;  // the flags of each request
    // The names of the last session ended since the last box, services left out: what the
    // next box must show.
    std::set<std::u16string> namesOfThisPass;
    bool sessionInThisPass = false;
    int listingsInThisPass = 0;
    bool listingFailedInThisPass = false;
    std::multiset<std::u16string> filesOfThisPass;

    std::vector<std::u16string> CommandLineArguments();
    bool EqualIgnoringCase(const std::u16string& a, const std::u16string& b);
    SidHandle AllocateAndInitializeSid(const std::array<std::uint8_t, 6>& authority,
                                       std::uint8_t subAuthorityCount,
                                       const std::array<std::uint32_t, 8>& subAuthorities);
    std::optional<bool> CheckTokenMembership(TokenHandle token, SidHandle sid);
    void FreeSid(SidHandle sid);
    TokenHandle OpenEffectiveToken();
    std::optional<TokenElevationType> GetTokenElevationType(TokenHandle token);
    TokenHandle GetLinkedToken(TokenHandle token);
    void CloseToken(TokenHandle token);
    FindHandle FindFirst(const std::u16string& pattern, DirectoryEntry& entry);
    bool FindNext(FindHandle handle, DirectoryEntry& entry);
    void FindClose(FindHandle handle);
    std::uint32_t GetLastError();
    std::optional<DirectoryIdentity> IdentifyDirectory(const std::u16string& path);
    std::unique_ptr<RestartManager> LoadRestartManager();
    int ShowMessageBox(WindowHandle owner, const std::u16string& text,
                       const std::u16string& caption, std::uint32_t style);

    // Restart Manager, reached through the library objects this platform hands out.
    FuzzedDataProvider& Input() { return input_; }
    std::uint32_t OpenSession();
    void ExpectOpenSession(std::uint32_t session) const;
    void EndSession(std::uint32_t session, const std::set<std::u16string>& names);
    void Register(const char16_t* const* fileNames, std::uint32_t count);
    int librariesHeld = 0;

  private:
    struct Listing {
        int directory;
        std::u16string path;
        std::size_t next = 0;
    };
    bool Deliver(Listing& listing, DirectoryEntry& entry);
    void BeginPass();

    FuzzedDataProvider& input_;
    std::vector<FuzzDirectory> tree_;
    std::map<std::u16string, int> directoryOfPath_;
    std::map<FindHandle, std::unique_ptr<Listing>> listings_;
    std::set<SidHandle> sids_;
    std::set<TokenHandle> tokens_;
    std::set<std::uint32_t> openSessions_;
    std::uint32_t lastError_ = 0;
};

}  // namespace marlin::fuzz
