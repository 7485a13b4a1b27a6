#include <windows.h>

#include <restartmanager.h>

#include <cstddef>

#include "Win32Platform.h"

namespace marlin {

static_assert(sizeof(RM_PROCESS_INFO) == sizeof(RmProcessInfo));
static_assert(offsetof(RM_PROCESS_INFO, strAppName) == offsetof(RmProcessInfo, strAppName));
static_assert(offsetof(RM_PROCESS_INFO, ApplicationType) ==
              offsetof(RmProcessInfo, applicationType));
static_assert(RmService == kRmService);
static_assert(CCH_RM_SESSION_KEY + 1 == kRmSessionKeyUnits);
static_assert(RmForceShutdown == kRmForceShutdown);

namespace {

// rstrtmgr.dll, loaded by name at run time and never linked, so that the plug-in loads on a
// system without it. The library stays loaded while this object lives.
class Win32RestartManager final : public RestartManager {
  public:
    explicit Win32RestartManager(HMODULE library) : library_(library) {}
    ~Win32RestartManager() override { ::FreeLibrary(library_); }
    Win32RestartManager(const Win32RestartManager&) = delete;
    Win32RestartManager& operator=(const Win32RestartManager&) = delete;

    // False when one of the four functions of "Files in Use" is missing from the library.
    // RmShutdown may be missing: only "Close Applications" needs it.
    bool Resolve() {
        Find("RmShutdown", shutdown_);
        return Find("RmStartSession", startSession_) &&
               Find("RmRegisterResources", registerResources_) && Find("RmGetList", getList_) &&
               Find("RmEndSession", endSession_);
    }

    std::uint32_t StartSession(std::uint32_t* session, std::uint32_t flags,
                               char16_t* sessionKey) override {
        DWORD handle = 0;
        const DWORD answer = startSession_(&handle, flags, reinterpret_cast<WCHAR*>(sessionKey));
        *session = handle;
        return answer;
    }

    std::uint32_t RegisterResources(std::uint32_t session, std::uint32_t fileCount,
                                    const char16_t* const* fileNames) override {
        // The function only reads the array; its declaration just lacks the inner const.
        auto* names = reinterpret_cast<LPCWSTR*>(const_cast<const char16_t**>(fileNames));
        return registerResources_(session, fileCount, names, 0, nullptr, 0, nullptr);
    }

    std::uint32_t GetList(std::uint32_t session, std::uint32_t* needed, std::uint32_t* count,
                          RmProcessInfo* records, std::uint32_t* rebootReasons) override {
        UINT neededUnits = *needed;
        UINT countUnits = *count;
        DWORD reasons = *rebootReasons;
        const DWORD answer = getList_(session, &neededUnits, &countUnits,
                                      reinterpret_cast<RM_PROCESS_INFO*>(records), &reasons);
        *needed = neededUnits;
        *count = countUnits;
        *rebootReasons = reasons;
        return answer;
    }

    std::uint32_t EndSession(std::uint32_t session) override { return endSession_(session); }

    std::uint32_t Shutdown(std::uint32_t session, std::uint32_t actionFlags) override {
        if (shutdown_ == nullptr) {
            return kErrorProcNotFound;
        }
        // No status callback: the action shows nothing.
        return shutdown_(session, actionFlags, nullptr);
    }

  private:
    template <typename Function>
    bool Find(const char* name, Function& function) {
        function = reinterpret_cast<Function>(
            reinterpret_cast<void (*)()>(::GetProcAddress(library_, name)));
        return function != nullptr;
    }

    HMODULE library_;
    decltype(&::RmStartSession) startSession_ = nullptr;
    decltype(&::RmRegisterResources) registerResources_ = nullptr;
    decltype(&::RmGetList) getList_ = nullptr;
    decltype(&::RmEndSession) endSession_ = nullptr;
    decltype(&::RmShutdown) shutdown_ = nullptr;
};

}  // namespace

std::unique_ptr<RestartManager> Win32Platform::LoadRestartManager() {
    // The system folder only: rstrtmgr.dll is no known DLL, so a plain load would search the
    // installer's own folder first, often a Downloads folder, and run whatever lies there with
    // the installer's rights.
    HMODULE library = ::LoadLibraryExW(L"rstrtmgr.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr) {
        return nullptr;
    }
    auto restartManager = std::make_unique<Win32RestartManager>(library);
    if (!restartManager->Resolve()) {
        return nullptr;
    }
    return restartManager;
}

}  // namespace marlin
