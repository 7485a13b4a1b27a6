#include "RestartManagerSession.h"

#include <array>

namespace marlin {

std::optional<std::uint32_t> StartSession(RestartManager& restartManager) {
    std::uint32_t session = 0;
    std::array<char16_t, kRmSessionKeyUnits> sessionKey{};
    if (restartManager.StartSession(&session, 0, sessionKey.data()) != kErrorSuccess) {
        return std::nullopt;
    }
    return session;
}

void RegisterFiles(RestartManager& restartManager, std::uint32_t session,
                   const std::vector<std::u16string>& files) {
    std::vector<const char16_t*> fileNames;
    fileNames.reserve(files.size());
    for (const auto& file : files) {
        fileNames.push_back(file.c_str());
    }
    restartManager.RegisterResources(session, static_cast<std::uint32_t>(fileNames.size()),
                                     fileNames.data());
}

}  // namespace marlin
