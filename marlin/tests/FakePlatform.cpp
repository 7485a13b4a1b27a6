#include "FakePlatform.h"

#include <algorithm>
#include <new>

namespace marlin::testing {

namespace {

char16_t FoldAscii(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

void Fill(RmProcessInfo& record, const Holder& holder) {
    std::copy(holder.name.begin(), holder.name.end(), record.strAppName);
    record.strAppName[holder.name.size()] = u'\0';
    record.applicationType = holder.type;
}

class FakeRestartManager : public RestartManager {
  public:
    explicit FakeRestartManager(FakePlatform& platform) : platform_(platform) {
        ++platform_.librariesHeld;
    }
    ~FakeRestartManager() override { --platform_.librariesHeld; }

    std::uint32_t StartSession(std::uint32_t* session, std::uint32_t flags,
                               char16_t* sessionKey) override {
        if (flags != 0 || sessionKey[0] != u'\0' || sessionKey[kRmSessionKeyUnits - 1] != u'\0') {
            return 87;  // ERROR_INVALID_PARAMETER
        }
        if (platform_.startSessionAnswer != kErrorSuccess) {
            return platform_.startSessionAnswer;
        }
        *session = static_cast<std::uint32_t>(++platform_.sessionsStarted);
        holders_ = platform_.PassOfSession(*session).holders;
        return kErrorSuccess;
    }

    std::uint32_t RegisterResources(std::uint32_t, std::uint32_t fileCount,
                                    const char16_t* const* fileNames) override {
        platform_.registeredFiles.emplace_back(fileNames, fileNames + fileCount);
        files_.insert(files_.end(), fileNames, fileNames + fileCount);
        return kErrorSuccess;
    }

    std::uint32_t GetList(std::uint32_t session, std::uint32_t* needed, std::uint32_t* count,
                          RmProcessInfo* records, std::uint32_t* rebootReasons) override {
        ++platform_.getListRequests;
        const RestartManagerPass& pass = platform_.PassOfSession(static_cast<int>(session));
        if (pass.memoryRunsOut) {
            throw std::bad_alloc();
        }
        if (pass.getListAnswer) {
            return *pass.getListAnswer;
        }
        if (records != nullptr && latecomersAdded_ < pass.latecomers.size()) {
            const auto& late = pass.latecomers[latecomersAdded_++];
            holders_.insert(holders_.end(), late.begin(), late.end());
        }
        *rebootReasons = 0;
        *needed = static_cast<std::uint32_t>(holders_.size());
        if (*count < holders_.size()) {
            *count = 0;
            return holders_.empty() ? kErrorSuccess : kErrorMoreData;
        }
        for (std::size_t i = 0; i < holders_.size(); ++i) {
            Fill(records[i], holders_[i]);
        }
        *count = static_cast<std::uint32_t>(holders_.size());
        return kErrorSuccess;
    }

    std::uint32_t EndSession(std::uint32_t) override {
        ++platform_.sessionsEnded;
        return kErrorSuccess;
    }

    std::uint32_t Shutdown(std::uint32_t, std::uint32_t flags) override {
        if (!platform_.shutdownResolved) {
            return kErrorProcNotFound;
        }
        platform_.shutdowns.push_back({flags, files_});
        return platform_.shutdownAnswer;
    }

  private:
    FakePlatform& platform_;
    std::vector<Holder> holders_;
    std::vector<std::u16string> files_;  // registered with this load's session
    std::size_t latecomersAdded_ = 0;
};

}  // namespace

std::vector<std::u16string> FakePlatform::CommandLineArguments() {
    ++commandLineSplits;
    return arguments;
}

bool FakePlatform::EqualIgnoringCase(const std::u16string& a, const std::u16string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char16_t x, char16_t y) { return FoldAscii(x) == FoldAscii(y); });
}

SidHandle FakePlatform::AllocateAndInitializeSid(
    const std::array<std::uint8_t, 6>& authority, std::uint8_t subAuthorityCount,
    const std::array<std::uint32_t, 8>& subAuthorities) {
    lastAuthority = authority;
    lastSubAuthorityCount = subAuthorityCount;
    if (!sidCanBeBuilt) {
        return nullptr;
    }
    sidsBuilt.push_back(subAuthorities);
    return &sidsBuilt.back();
}

std::optional<bool> FakePlatform::CheckTokenMembership(TokenHandle handle, SidHandle) {
    membershipTokens.push_back(handle);
    if (handle == nullptr) {
        return token.administratorsEnabled;
    }
    if (handle == &linkedToken_) {
        return token.linkedAdministratorsEnabled;
    }
    // The effective token opened for querying may be the process's primary token, which the
    // membership test refuses.
    return std::nullopt;
}

TokenHandle FakePlatform::OpenEffectiveToken() {
    if (!tokenOpens) {
        return nullptr;
    }
    ++tokensOpen;
    return &effectiveToken_;
}

std::optional<TokenElevationType> FakePlatform::GetTokenElevationType(TokenHandle handle) {
    if (handle != &effectiveToken_) {
        return std::nullopt;
    }
    return token.elevation;
}

TokenHandle FakePlatform::GetLinkedToken(TokenHandle handle) {
    if (handle != &effectiveToken_ || !token.hasLinkedToken) {
        return nullptr;
    }
    ++tokensOpen;
    return &linkedToken_;
}

void FakePlatform::CloseToken(TokenHandle) {
    --tokensOpen;
}

void FakePlatform::FreeSid(SidHandle) {
    ++sidsFreed;
}

FindHandle FakePlatform::FindFirst(const std::u16string& pattern, DirectoryEntry& entry) {
    patternsAsked.push_back(pattern);
    const auto separator = pattern.rfind(u'\\');
    const auto found = directories.find(Resolve(pattern.substr(0, separator)));
    if (separator == std::u16string::npos || pattern.substr(separator + 1) != u"*" ||
        found == directories.end()) {
        lastError_ = 3;  // ERROR_PATH_NOT_FOUND
        return nullptr;
    }
    listings_.push_back(std::make_unique<Listing>(Listing{&found->second, 0}));
    ++listingsOpen;
    if (!FindNext(listings_.back().get(), entry)) {
        FindClose(listings_.back().get());
        lastError_ = 2;  // ERROR_FILE_NOT_FOUND
        return nullptr;
    }
    return listings_.back().get();
}

bool FakePlatform::FindNext(FindHandle handle, DirectoryEntry& entry) {
    auto* listing = static_cast<Listing*>(handle);
    if (listing->next == listing->directory->entries.size()) {
        lastError_ = listing->directory->errorAtEnd;
        return false;
    }
    entry = listing->directory->entries[listing->next++];
    return true;
}

void FakePlatform::FindClose(FindHandle) {
    --listingsOpen;
}

std::optional<DirectoryIdentity> FakePlatform::IdentifyDirectory(const std::u16string& path) {
    ++identitiesAsked;
    const auto found = directories.find(Resolve(path));
    if (found == directories.end()) {
        return std::nullopt;
    }
    return found->second.identity;
}

std::unique_ptr<RestartManager> FakePlatform::LoadRestartManager() {
    if (!restartManagerLoads) {
        return nullptr;
    }
    ++libraryLoads;
    return std::make_unique<FakeRestartManager>(*this);
}

int FakePlatform::ShowMessageBox(WindowHandle owner, const std::u16string& text,
                                 const std::u16string& caption, std::uint32_t style) {
    boxes.push_back({owner, text, caption, style});
    if (answers.empty()) {
        return 2;  // IDCANCEL
    }
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

void FakePlatform::AddDirectory(const std::u16string& path, std::vector<std::u16string> files,
                                std::vector<std::u16string> subdirectories) {
    FakeDirectory directory;
    directory.entries.push_back({u".", kFileAttributeDirectory});
    directory.entries.push_back({u"..", kFileAttributeDirectory});
    for (auto& name : subdirectories) {
        directory.entries.push_back({std::move(name), kFileAttributeDirectory});
    }
    for (auto& name : files) {
        directory.entries.push_back({std::move(name), 0x20});  // FILE_ATTRIBUTE_ARCHIVE
    }
    directory.identity = DirectoryIdentity{7, nextIdentity_++};
    directories[path] = std::move(directory);
}

void FakePlatform::AddLink(const std::u16string& parent, const std::u16string& name,
                           const std::u16string& target) {
    // A link to a directory lists with the directory and reparse-point bits.
    directories[parent].entries.push_back({name, kFileAttributeDirectory | 0x400});
    links[parent + u'\\' + name] = target;
}

std::u16string FakePlatform::Resolve(const std::u16string& path) const {
    std::u16string resolved;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = std::min(path.find(u'\\', start), path.size());
        if (!resolved.empty() || start > 0) {
            resolved += u'\\';
        }
        resolved += path.substr(start, end - start);
        if (const auto link = links.find(resolved); link != links.end()) {
            resolved = link->second;
        }
        start = end + 1;
    }
    return resolved;
}

const RestartManagerPass& FakePlatform::PassOfSession(int session) const {
    static const RestartManagerPass nobody;
    if (passes.empty()) {
        return nobody;
    }
    return passes[std::min<std::size_t>(static_cast<std::size_t>(session) - 1, passes.size() - 1)];
}

std::string Narrow(const std::u16string& text) {
    std::string narrow;
    for (char16_t unit : text) {
        narrow.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    return narrow;
}

}  // namespace marlin::testing
