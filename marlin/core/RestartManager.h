#pragma once

#include <cstddef>
#include <cstdint>

namespace marlin {

inline constexpr std::uint32_t kErrorSuccess = 0;
inline constexpr std::uint32_t kErrorMoreData = 234;
inline constexpr std::uint32_t kRmService = 3;
inline constexpr std::size_t kRmSessionKeyUnits = 33;
inline constexpr std::uint32_t kRmForceShutdown = 0x1;  // RM_SHUTDOWN_TYPE
inline constexpr std::uint32_t kErrorProcNotFound = 127;

// The Restart Manager's process record, laid out byte for byte as rstrtmgr.dll writes it.
struct RmProcessInfo {
    std::uint32_t processId;
    std::uint32_t processStartTimeLow;
    std::uint32_t processStartTimeHigh;
    char16_t strAppName[256];
    char16_t strServiceShortName[64];
    std::uint32_t applicationType;
    std::uint32_t appStatus;
    std::uint32_t tsSessionId;
    std::int32_t restartable;
};
static_assert(sizeof(RmProcessInfo) == 668);

// The Restart Manager functions of a loaded rstrtmgr.dll; each answers a Win32 error code.
class RestartManager {
  public:
    virtual ~RestartManager() = default;
    virtual std::uint32_t StartSession(std::uint32_t* session, std::uint32_t flags,
                                       char16_t* sessionKey) = 0;
    virtual std::uint32_t RegisterResources(std::uint32_t session, std::uint32_t fileCount,
                                            const char16_t* const* fileNames) = 0;
    virtual std::uint32_t GetList(std::uint32_t session, std::uint32_t* needed,
                                  std::uint32_t* count, RmProcessInfo* records,
                                  std::uint32_t* rebootReasons) = 0;
    virtual std::uint32_t EndSession(std::uint32_t session) = 0;
    // Shuts down what holds the session's files, services included, politely or, with
    // kRmForceShutdown, ending those that do not answer. kErrorProcNotFound when the library
    // lacks the function: "Files in Use" needs only the four above.
    virtual std::uint32_t Shutdown(std::uint32_t session, std::uint32_t actionFlags) = 0;
};

}  // namespace marlin
