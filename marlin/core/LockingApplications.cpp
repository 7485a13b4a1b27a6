#include "LockingApplications.h"

#include <algorithm>
#include <array>
#include <vector>

#include "ListFilesRecursive.h"
#include "SafeAppName.h"

namespace marlin {

namespace {

// More processes can come to hold files between two requests; ask again a few times with the
// larger count rather than report that nothing is held.
constexpr int kListRequestsWithBuffer = 5;

// Ends a started session on every way out, running out of memory included: the Restart
// Manager holds each session until it is ended.
class SessionScope {
  public:
    SessionScope(RestartManager& restartManager, std::uint32_t session)
        : restartManager_(restartManager), session_(session) {}
    SessionScope(const SessionScope&) = delete;
    SessionScope& operator=(const SessionScope&) = delete;
    ~SessionScope() { restartManager_.EndSession(session_); }

  private:
    RestartManager& restartManager_;
    std::uint32_t session_;
};

// Another process chose this name; the box shows it only in a safe form.
std::u16string AppNameOf(const RmProcessInfo& record) {
    const auto& name = record.strAppName;
    return SafeAppName(
        std::u16string_view(name, std::find(std::begin(name), std::end(name), u'\0')));
}

}  // namespace

ApplicationNames ReadLockingAppNames(RestartManager& restartManager, std::uint32_t session) {
    std::vector<RmProcessInfo> records;
    std::uint32_t needed = 0;
    std::uint32_t count = 0;
    std::uint32_t rebootReasons = 0;
    std::uint32_t answer =
        restartManager.GetList(session, &needed, &count, nullptr, &rebootReasons);
    for (int request = 0; answer == kErrorMoreData && request < kListRequestsWithBuffer;
         ++request) {
        records.assign(needed, RmProcessInfo{});
        count = needed;
        needed = 0;
        rebootReasons = 0;
        answer = restartManager.GetList(session, &needed, &count, records.data(), &rebootReasons);
    }
    ApplicationNames names;
    if (answer != kErrorSuccess) {
        return names;
    }
    // Never trust the count beyond the buffer that was handed over.
    const std::size_t filled = std::min<std::size_t>(count, records.size());
    for (std::size_t i = 0; i < filled; ++i) {
        if (records[i].applicationType != kRmService) {
            names.insert(AppNameOf(records[i]));
        }
    }
    return names;
}

ApplicationNames FindLockingApplications(Platform& platform, const std::u16string& directory) {
    if (platform.LoadRestartManager() == nullptr) {
        return {};
    }
    const auto files = ListFilesRecursive(platform, directory, u"*");
    if (!files) {
        return {};
    }
    const auto restartManager = platform.LoadRestartManager();
    if (restartManager == nullptr) {
        return {};
    }
    std::uint32_t session = 0;
    std::array<char16_t, kRmSessionKeyUnits> sessionKey{};
    if (restartManager->StartSession(&session, 0, sessionKey.data()) != kErrorSuccess) {
        return {};
    }
    const SessionScope scope(*restartManager, session);
    std::vector<const char16_t*> fileNames;
    fileNames.reserve(files->size());
    for (const auto& file : *files) {
        fileNames.push_back(file.c_str());
    }
    restartManager->RegisterResources(session, static_cast<std::uint32_t>(fileNames.size()),
                                      fileNames.data());
    return ReadLockingAppNames(*restartManager, session);
}

}  // namespace marlin
