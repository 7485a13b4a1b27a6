#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RestartManager.h"

namespace marlin {

// Starts a session with flags 0 and a cleared session key; nullopt when it cannot be started.
std::optional<std::uint32_t> StartSession(RestartManager& restartManager);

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

// Registers every file with the session by its path, in list order, and no processes or
// services. The answer is not examined: the session then simply knows fewer files.
void RegisterFiles(RestartManager& restartManager, std::uint32_t session,
                   const std::vector<std::u16string>& files);

}  // namespace marlin
