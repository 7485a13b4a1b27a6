#include "FuzzPlatform.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/SafeAppName.h"

namespace marlin::fuzz {

namespace {

char16_t FoldAscii(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

std::u16string Folded(std::u16string text) {
    std::transform(text.begin(), text.end(), text.begin(), FoldAscii);
    return text;
}

std::u16string ConsumeUnits(FuzzedDataProvider& input, std::size_t maxUnits) {
    const std::size_t units = input.ConsumeIntegralInRange<std::size_t>(0, maxUnits);
    std::u16string text;
    for (std::size_t i = 0; i < units && input.remaining_bytes() > 0; ++i) {
        text += static_cast<char16_t>(input.ConsumeIntegral<std::uint16_t>());
    }
    return text;
}

// A name a directory can hold: no zero and no backslash.
std::u16string ConsumeEntryName(FuzzedDataProvider& input) {
    static const std::array<std::u16string, 8> kNames = {u".", u"..",  u"a",     u"A",
                                                         u"b", u"sub", u"x.txt", u"a b"};
    const auto choice = input.ConsumeIntegralInRange<std::size_t>(0, kNames.size());
    if (choice < kNames.size()) {
        return kNames[choice];
    }
    std::u16string name = ConsumeUnits(input, 12);
    std::replace(name.begin(), name.end(), u'\\', u'_');
    std::replace(name.begin(), name.end(), u'\0', u'_');
    return name.empty() ? u"n" : name;
}

std::u16string ConsumeAppName(FuzzedDataProvider& input) {
    static const std::array<std::u16string, 6> kNames = {u"Editor", u"editor", u"Alpha",
                                                         u"beta",   u"Zulu",   u""};
    const auto choice = input.ConsumeIntegralInRange<std::size_t>(0, kNames.size());
    if (choice < kNames.size()) {
        return kNames[choice];
    }
    return ConsumeUnits(input, 256);  // 256 units leave no room for the terminator
}

struct Holder {
    std::u16string name;
    std::uint32_t type;
};

Holder ConsumeHolder(FuzzedDataProvider& input) {
    Holder holder{ConsumeAppName(input), 1};
    switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0:
            holder.type = 1;  // a main window
            break;
        case 1:
            holder.type = kRmService;
            break;
        case 2:
            holder.type = 1000;  // critical
            break;
        default:
            holder.type = input.ConsumeIntegral<std::uint32_t>();
    }
    return holder;
}

// The name as the core must read it: up to the first zero within the 256 units, in the safe
// form the box shows.
std::u16string RecordedName(const std::u16string& name) {
    return SafeAppName(name.substr(0, std::min<std::size_t>(name.find(u'\0'), 256)));
}

// A loaded rstrtmgr.dll. Each session holds the applications that hold its files; more may
// come to hold them before any request with a buffer.
class FuzzRestartManager : public RestartManager {
  public:
    explicit FuzzRestartManager(FuzzPlatform& platform) : platform_(platform) {
        ++platform_.librariesHeld;
    }
    ~FuzzRestartManager() override { --platform_.librariesHeld; }

    std::uint32_t StartSession(std::uint32_t* session, std::uint32_t flags,
                               char16_t* sessionKey) override {
        Expect(flags == 0, "a session is started with flags 0");
        for (std::size_t i = 0; i < kRmSessionKeyUnits; ++i) {
            Expect(sessionKey[i] == u'\0', "the session key buffer arrives cleared");
        }
        auto& input = platform_.Input();
        if (input.ConsumeIntegralInRange(0, 15) == 15) {
            ++platform_.sessionStartsRefused;
            return input.ConsumeIntegralInRange<std::uint32_t>(1, 1000);
        }
        std::fill(sessionKey, sessionKey + kRmSessionKeyUnits - 1, u'k');
        sessionKey[kRmSessionKeyUnits - 1] = u'\0';
        *session = platform_.OpenSession();
        Session& state = sessions_[*session];
        const int holders = input.ConsumeIntegralInRange(0, 5);
        for (int i = 0; i < holders; ++i) {
            state.holders.push_back(ConsumeHolder(input));
        }
        return kErrorSuccess;
    }

    std::uint32_t RegisterResources(std::uint32_t session, std::uint32_t fileCount,
                                    const char16_t* const* fileNames) override {
        platform_.ExpectOpenSession(session);
        platform_.Register(fileNames, fileCount);
        sessions_[session].registered = true;
        return platform_.Input().ConsumeIntegralInRange(0, 15) == 15 ? 5 : kErrorSuccess;
    }

    std::uint32_t GetList(std::uint32_t session, std::uint32_t* needed, std::uint32_t* count,
                          RmProcessInfo* records, std::uint32_t* rebootReasons) override {
        platform_.ExpectOpenSession(session);
        Expect(needed != nullptr && count != nullptr && rebootReasons != nullptr,
               "the list is asked for with all three counters");
        Expect(records != nullptr || *count == 0, "a request without buffer asks for 0 records");
        auto& input = platform_.Input();
        Session& state = sessions_[session];
        if (input.ConsumeIntegralInRange(0, 15) == 15) {
            state.lastAnswer = input.ConsumeIntegralInRange<std::uint32_t>(1, 300);
            return state.lastAnswer;
        }
        if (records != nullptr && input.ConsumeIntegralInRange(0, 3) == 3) {
            const int latecomers = input.ConsumeIntegralInRange(1, 3);
            for (int i = 0; i < latecomers; ++i) {
                state.holders.push_back(ConsumeHolder(input));
            }
        }
        *rebootReasons = 0;
        *needed = static_cast<std::uint32_t>(state.holders.size());
        if (*count < state.holders.size()) {
            if (input.ConsumeBool()) {
                *count = 0;
            }
            state.lastAnswer = kErrorMoreData;
            return state.lastAnswer;
        }
        state.names.clear();
        for (std::size_t i = 0; i < state.holders.size(); ++i) {
            RmProcessInfo& record = records[i];
            std::memset(&record, 0, sizeof record);
            const std::u16string& name = state.holders[i].name;
            std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 256), record.strAppName);
            record.applicationType = state.holders[i].type;
            if (record.applicationType != kRmService) {
                state.names.insert(RecordedName(name));
            }
        }
        *count = static_cast<std::uint32_t>(state.holders.size());
        state.lastAnswer = kErrorSuccess;
        return state.lastAnswer;
    }

    std::uint32_t Shutdown(std::uint32_t session, std::uint32_t actionFlags) override {
        platform_.ExpectOpenSession(session);
        Expect(sessions_[session].registered, "a shutdown is asked for after the files are known");
        platform_.shutdowns.push_back(actionFlags);
        // Done, some holder refused (ERROR_FAIL_SHUTDOWN), only a restart would free a file
        // (ERROR_FAIL_NOACTION_REBOOT), or a library without the function.
        static constexpr std::array<std::uint32_t, 4> kAnswers = {kErrorSuccess, 351, 350,
                                                                  kErrorProcNotFound};
        return kAnswers[platform_.Input().ConsumeIntegralInRange<std::size_t>(0, 3)];
    }

    std::uint32_t EndSession(std::uint32_t session) override {
        platform_.ExpectOpenSession(session);
        const Session& state = sessions_[session];
        platform_.EndSession(
            session, state.lastAnswer == kErrorSuccess ? state.names : std::set<std::u16string>{});
        return kErrorSuccess;
    }

  private:
    struct Session {
        std::vector<Holder> holders;
        std::set<std::u16string> names;  // of the last request answered with success
        std::uint32_t lastAnswer = kErrorMoreData;
        bool registered = false;
    };
    FuzzPlatform& platform_;
    std::map<std::uint32_t, Session> sessions_;
};

}  // namespace

void Fail(const std::string& what) {
    std::fprintf(stderr, "\n*** %s\n", what.c_str());
    std::abort();
}

void Expect(bool holds, const std::string& what) {
    if (!holds) {
        Fail(what);
    }
}

std::string Narrow(const std::u16string& text) {
    std::string narrow;
    for (char16_t unit : text) {
        narrow += (unit >= 0x20 && unit < 0x7F) ? static_cast<char>(unit) : '?';
    }
    return narrow;
}

std::u16string ConsumeElement(FuzzedDataProvider& input) {
    static const std::array<std::u16string, 12> kElements = {
        u"/silent", u"/SILENT", u"/hide",     u"/Hide",       u"/hidden",       u"-silent",
        u"//hide",  u"/",       u"/silent:1", u"/Silent=yes", u"C:\\setup.exe", u"/HIDE"};
    const auto choice = input.ConsumeIntegralInRange<std::size_t>(0, kElements.size());
    if (choice < kElements.size()) {
        return kElements[choice];
    }
    return ConsumeUnits(input, 12);
}

FuzzPlatform::~FuzzPlatform() {
    for (SidHandle sid : sids_) {
        delete static_cast<int*>(sid);
    }
    for (TokenHandle token : tokens_) {
        delete static_cast<int*>(token);
    }
}

void FuzzPlatform::ReadCommandLine() {
    const int elements = input_.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < elements; ++i) {
        arguments.push_back(ConsumeElement(input_));
    }
}

bool FuzzPlatform::SilentOrHidden() const {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::u16string& element = arguments[i];
        if (!element.empty() && element[0] == u'/') {
            const std::u16string name = Folded(element.substr(1));
            if (name == u"silent" || name == u"hide") {
                return true;
            }
        }
    }
    return false;
}

void FuzzPlatform::ReadTree(const std::u16string& root) {
    const int directories = input_.ConsumeIntegralInRange(1, 8);
    tree_.resize(static_cast<std::size_t>(directories));
    for (int i = 0; i < directories; ++i) {
        FuzzDirectory& directory = tree_[static_cast<std::size_t>(i)];
        directory.listingStarts = input_.ConsumeIntegralInRange(0, 15) != 15;
        switch (input_.ConsumeIntegralInRange(0, 7)) {
            case 6:
                directory.errorAtEnd = 5;  // access denied part way
                break;
            case 7:
                directory.errorAtEnd = input_.ConsumeIntegral<std::uint32_t>();
                break;
            default:
                directory.errorAtEnd = kErrorNoMoreFiles;
        }
        if (input_.ConsumeIntegralInRange(0, 7) != 7) {
            directory.identity = DirectoryIdentity{1, static_cast<std::uint64_t>(i) + 1};
        }
    }
    std::vector<bool> hasParent(static_cast<std::size_t>(directories), false);
    for (int i = 0; i < directories; ++i) {
        FuzzDirectory& directory = tree_[static_cast<std::size_t>(i)];
        std::set<std::u16string> names;
        // Every directory but a drive's root lists itself and its parent first.
        if (input_.ConsumeIntegralInRange(0, 3) != 3) {
            for (const char16_t* dots : {u".", u".."}) {
                directory.entries.push_back({dots, kFileAttributeDirectory, -1});
                names.insert(dots);
            }
        }
        const int entries = input_.ConsumeIntegralInRange(0, 6);
        for (int e = 0; e < entries; ++e) {
            FuzzDirectory::Entry entry{ConsumeEntryName(input_), 0, -1};
            if (!names.insert(entry.name).second) {
                continue;  // one directory never holds a name twice
            }
            const bool dots = entry.name == u"." || entry.name == u"..";
            entry.attributes = input_.ConsumeIntegral<std::uint32_t>() & ~kFileAttributeDirectory;
            if (dots || input_.ConsumeBool()) {
                entry.attributes |= kFileAttributeDirectory;
                const int target = input_.ConsumeIntegralInRange(0, directories - 1);
                // A link back up the tree only to a directory whose identity can be learnt:
                // a cycle of directories that cannot be told apart would never end.
                if (!dots && (target > i || tree_[static_cast<std::size_t>(target)].identity)) {
                    entry.target = target;
                    // A directory has one parent; every other way into it, and every way back
                    // up the tree, is a link (a reparse point), as on Windows.
                    if (target > i && !hasParent[static_cast<std::size_t>(target)]) {
                        hasParent[static_cast<std::size_t>(target)] = true;
                    } else {
                        entry.attributes |= kFileAttributeReparsePoint;
                    }
                } else if (!dots) {
                    entry.attributes &= ~kFileAttributeDirectory;
                }
            }
            directory.entries.push_back(std::move(entry));
        }
    }
    directoryOfPath_[root] = 0;
}

void FuzzPlatform::ExpectAllReleased() const {
    Expect(listings_.empty(), "every listing is closed");
    Expect(openSessions_.empty(), "every session started is ended");
    Expect(sids_.empty(), "every identifier built is freed");
    Expect(tokens_.empty(), "every token opened is closed");
    Expect(librariesHeld == 0, "the library is released");
}

std::vector<std::u16string> FuzzPlatform::CommandLineArguments() {
    return arguments;
}

bool FuzzPlatform::EqualIgnoringCase(const std::u16string& a, const std::u16string& b) {
    return Folded(a) == Folded(b);
}

SidHandle FuzzPlatform::AllocateAndInitializeSid(
    const std::array<std::uint8_t, 6>& authority, std::uint8_t subAuthorityCount,
    const std::array<std::uint32_t, 8>& subAuthorities) {
    Expect(authority == std::array<std::uint8_t, 6>{0, 0, 0, 0, 0, 5} && subAuthorityCount == 2 &&
               subAuthorities == std::array<std::uint32_t, 8>{32, 544, 0, 0, 0, 0, 0, 0},
           "the identifier asked for is S-1-5-32-544");
    if (input_.ConsumeIntegralInRange(0, 7) == 7) {
        return nullptr;
    }
    ++sidsBuilt;
    SidHandle sid = new int(0);
    sids_.insert(sid);
    return sid;
}

std::optional<bool> FuzzPlatform::CheckTokenMembership(TokenHandle token, SidHandle sid) {
    Expect(sids_.count(sid) == 1, "membership is tested with a live identifier");
    Expect(token == nullptr || tokens_.count(token) == 1, "membership is tested of an open token");
    lastMembershipToken = token;
    switch (input_.ConsumeIntegralInRange(0, 2)) {
        case 0:
            lastMembership = true;
            break;
        case 1:
            lastMembership = false;
            break;
        default:
            lastMembership = std::nullopt;
    }
    return lastMembership;
}

void FuzzPlatform::FreeSid(SidHandle sid) {
    Expect(sids_.erase(sid) == 1, "an identifier is freed once");
    delete static_cast<int*>(sid);
}

TokenHandle FuzzPlatform::OpenEffectiveToken() {
    if (input_.ConsumeIntegralInRange(0, 7) == 7) {
        return nullptr;
    }
    tokenOpened = true;
    TokenHandle token = new int(0);
    tokens_.insert(token);
    return token;
}

std::optional<TokenElevationType> FuzzPlatform::GetTokenElevationType(TokenHandle token) {
    Expect(tokens_.count(token) == 1, "the elevation is asked of an open token");
    switch (input_.ConsumeIntegralInRange(0, 3)) {
        case 0:
            lastElevation = TokenElevationType::Default;
            break;
        case 1:
            lastElevation = TokenElevationType::Full;
            break;
        case 2:
            lastElevation = TokenElevationType::Limited;
            break;
        default:
            lastElevation = std::nullopt;
    }
    return lastElevation;
}

TokenHandle FuzzPlatform::GetLinkedToken(TokenHandle token) {
    Expect(tokens_.count(token) == 1, "the linked token is asked of an open token");
    if (input_.ConsumeIntegralInRange(0, 3) == 3) {
        return nullptr;
    }
    linkedToken = new int(0);
    tokens_.insert(linkedToken);
    return linkedToken;
}

void FuzzPlatform::CloseToken(TokenHandle token) {
    Expect(tokens_.erase(token) == 1, "a token is closed once");
    delete static_cast<int*>(token);
}

FindHandle FuzzPlatform::FindFirst(const std::u16string& pattern, DirectoryEntry& entry) {
    ++listingsStarted;
    ++listingsInThisPass;
    Expect(pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, u"\\*") == 0,
           "a listing pattern is the directory, a backslash and *");
    const std::u16string path = pattern.substr(0, pattern.size() - 2);
    const auto known = directoryOfPath_.find(path);
    Expect(known != directoryOfPath_.end(),
           "only the root and the directories its listings gave are listed: " + Narrow(path));
    const FuzzDirectory& directory = tree_[static_cast<std::size_t>(known->second)];
    if (!directory.listingStarts) {
        lastError_ = 3;  // path not found
        listingFailedInThisPass = true;
        return nullptr;
    }
    auto listing = std::make_unique<Listing>(Listing{known->second, path});
    if (!Deliver(*listing, entry)) {
        // Windows gives no handle for a listing without a single entry.
        listingFailedInThisPass = true;
        lastError_ = 2;
        return nullptr;
    }
    FindHandle handle = listing.get();
    listings_[handle] = std::move(listing);
    return handle;
}

bool FuzzPlatform::Deliver(Listing& listing, DirectoryEntry& entry) {
    const FuzzDirectory& directory = tree_[static_cast<std::size_t>(listing.directory)];
    if (listing.next >= directory.entries.size()) {
        lastError_ = directory.errorAtEnd;
        if (lastError_ != kErrorNoMoreFiles) {
            listingFailedInThisPass = true;
        }
        return false;
    }
    const FuzzDirectory::Entry& next = directory.entries[listing.next++];
    entry.name = next.name;
    entry.attributes = next.attributes;
    const std::u16string path = listing.path + u'\\' + next.name;
    if (next.target >= 0) {
        directoryOfPath_[path] = next.target;
    } else if ((next.attributes & kFileAttributeDirectory) == 0) {
        filesOfThisPass.insert(path);
    }
    return true;
}

bool FuzzPlatform::FindNext(FindHandle handle, DirectoryEntry& entry) {
    const auto listing = listings_.find(handle);
    Expect(listing != listings_.end(), "FindNext is given an open listing");
    return Deliver(*listing->second, entry);
}

void FuzzPlatform::FindClose(FindHandle handle) {
    Expect(listings_.erase(handle) == 1, "a listing is closed once");
}

std::uint32_t FuzzPlatform::GetLastError() {
    return lastError_;
}

std::optional<DirectoryIdentity> FuzzPlatform::IdentifyDirectory(const std::u16string& path) {
    const auto known = directoryOfPath_.find(path);
    if (known == directoryOfPath_.end()) {
        return std::nullopt;
    }
    return tree_[static_cast<std::size_t>(known->second)].identity;
}

std::unique_ptr<RestartManager> FuzzPlatform::LoadRestartManager() {
    if (input_.ConsumeIntegralInRange(0, 15) == 15) {
        return nullptr;
    }
    ++libraryLoads;
    return std::make_unique<FuzzRestartManager>(*this);
}

int FuzzPlatform::ShowMessageBox(WindowHandle owner, const std::u16string& text,
                                 const std::u16string& caption, std::uint32_t style) {
    int answer = 4;  // Retry
    switch (input_.ConsumeIntegralInRange(0, 7)) {
        case 0:
            answer = 0;  // the box could not be shown
            break;
        case 1:
            answer = 2;  // Cancel
            break;
        case 6:
            answer = 1;  // OK, which these boxes do not have
            break;
        case 7:
            answer = input_.ConsumeIntegral<int>();
            break;
        default:
            break;
    }
    boxes.push_back({owner, text, caption, style, answer, namesOfThisPass});
    BeginPass();
    return answer;
}

void FuzzPlatform::BeginPass() {
    namesOfThisPass.clear();
    sessionInThisPass = false;
    listingsInThisPass = 0;
    listingFailedInThisPass = false;
    filesOfThisPass.clear();
}

std::uint32_t FuzzPlatform::OpenSession() {
    Expect(!listingFailedInThisPass, "no session is started after a failed listing");
    const auto session = static_cast<std::uint32_t>(++sessionsStarted);
    openSessions_.insert(session);
    return session;
}

void FuzzPlatform::ExpectOpenSession(std::uint32_t session) const {
    Expect(openSessions_.count(session) == 1, "the session asked about is open");
}

void FuzzPlatform::EndSession(std::uint32_t session, const std::set<std::u16string>& names) {
    openSessions_.erase(session);
    namesOfThisPass = names;
    sessionInThisPass = true;
}

void FuzzPlatform::Register(const char16_t* const* fileNames, std::uint32_t count) {
    std::multiset<std::u16string> registered;
    for (std::uint32_t i = 0; i < count; ++i) {
        registered.insert(fileNames[i]);
    }
    Expect(registered == filesOfThisPass,
           "every file the listings gave is registered, once, and nothing else");
}

}  // namespace marlin::fuzz
