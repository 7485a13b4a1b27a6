#include "CloseApplications.h"

#include <cstring>

#include "ListFilesRecursive.h"
#include "MatchesKeyword.h"
#include "RestartManagerSession.h"
#include "WidenText.h"

namespace marlin {

std::uint32_t ShutdownFlagsFor(const char* mode) {
    constexpr char kForce[] = "force";
    const bool force =
        mode != nullptr && std::strlen(mode) == std::strlen(kForce) && MatchesKeyword(mode, kForce);
    return force ? kRmForceShutdown : 0;
}

int CloseApplications(Platform& platform, const char* directoryText, const char* mode) {
    const std::uint32_t flags = ShutdownFlagsFor(mode);
    // The same walk as "Files in Use", so that the action closes exactly what the condition
    // names; a partial tree would close holders of some files and leave the check blind.
    const auto files = ListFilesRecursive(platform, WidenText(directoryText), u"*");
    if (!files || files->empty()) {
        return 1;
    }
    const auto restartManager = platform.LoadRestartManager();
    if (restartManager == nullptr) {
        return 1;
    }
    const auto session = StartSession(*restartManager);
    if (!session) {
        return 1;
    }
    const SessionScope scope(*restartManager, *session);
    RegisterFiles(*restartManager, *session, *files);
    // Whatever the answer (some holder refused, only a restart of Windows would free a file),
    // the host learns what still holds files by asking "Files in Use" afterwards.
    restartManager->Shutdown(*session, flags);
    return 1;
}

}  // namespace marlin
