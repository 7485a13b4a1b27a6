#include "LockingApplications.h"

#include <algorithm>
#include <vector>

#include "ListFilesRecursive.h"
#include "RestartManagerSession.h"
#include "SafeAppName.h"

namespace marlin {

namespace {

// More processes can come to hold files between two requests; ask again a few times with the
// larger count rather than report that nothing is held.
constexpr int kListRequestsWithBuffer = 5;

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
    const auto session = StartSession(*restartManager);
    if (!session) {
        return {};
    }
    const SessionScope scope(*restartManager, *session);
    RegisterFiles(*restartManager, *session, *files);
    return ReadLockingAppNames(*restartManager, *session);
}

}  // namespace marlin
