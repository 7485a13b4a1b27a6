// A stand-in for rstrtmgr.dll, installed into the system folder of the tests' Wine prefix, where
// the plug-in finds the real one. Environment variables say which applications hold files and
// how the calls answer; every call is appended to a log file so that a test can see what the
// plug-in asked.
//
//   MARLIN_TEST_RM_LOG           the log file (no log: every session counts as the first)
//   MARLIN_TEST_RM_HOLDERS       per session, separated by ';': holders separated by ',', each
//                                NAME or NAME:TYPE (TYPE 3 is a service); the last session
//                                given repeats
//   MARLIN_TEST_RM_LATECOMERS    how many requests with a buffer each find one more holder
//   MARLIN_TEST_RM_START_ANSWER  the answer of RmStartSession
//   MARLIN_TEST_RM_LIST_ANSWER   the answer of every RmGetList
//   MARLIN_TEST_RM_SHUTDOWN_ANSWER
//                                the answer of RmShutdown, which shuts nothing down: the
//                                holders of the next session say what it left running
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Holder {
    std::wstring name;
    DWORD type;
};

struct ProcessRecord {
    DWORD processId;
    FILETIME startTime;
    WCHAR strAppName[256];
    WCHAR strServiceShortName[64];
    DWORD applicationType;
    ULONG appStatus;
    DWORD tsSessionId;
    BOOL restartable;
};
static_assert(sizeof(ProcessRecord) == 668);

constexpr DWORD kErrorMoreData = 234;

// What this load of the library knows of its one session.
std::vector<Holder> holders;
int latecomersLeft = 0;
UINT filesRegistered = 0;

std::wstring Environment(const wchar_t* name) {
    wchar_t value[4096];
    const DWORD length = ::GetEnvironmentVariableW(name, value, 4096);
    return length > 0 && length < 4096 ? std::wstring(value, length) : std::wstring();
}

std::optional<DWORD> EnvironmentNumber(const wchar_t* name) {
    const std::wstring value = Environment(name);
    if (value.empty()) {
        return std::nullopt;
    }
    return static_cast<DWORD>(std::wcstoul(value.c_str(), nullptr, 10));
}

std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::wstring::npos;
         start = end + 1) {
        parts.push_back(text.substr(start, end - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

void Log(const std::wstring& line) {
    const std::wstring path = Environment(L"MARLIN_TEST_RM_LOG");
    if (path.empty()) {
        return;
    }
    if (FILE* log = ::_wfopen(path.c_str(), L"ab")) {
        for (wchar_t unit : line) {
            std::fputc(unit < 0x80 ? static_cast<int>(unit) : '?', log);
        }
        std::fputc('\n', log);
        std::fclose(log);
    }
}

// Sessions started before this one, as the log tells.
std::size_t EarlierSessions() {
    const std::wstring path = Environment(L"MARLIN_TEST_RM_LOG");
    FILE* log = path.empty() ? nullptr : ::_wfopen(path.c_str(), L"rb");
    if (log == nullptr) {
        return 0;
    }
    std::size_t sessions = 0;
    char line[1024];
    while (std::fgets(line, sizeof line, log) != nullptr) {
        sessions += std::strncmp(line, "RmStartSession", 14) == 0 ? 1 : 0;
    }
    std::fclose(log);
    return sessions;
}

std::vector<Holder> HoldersOfSession(std::size_t session) {
    const auto sessions = Split(Environment(L"MARLIN_TEST_RM_HOLDERS"), L';');
    std::vector<Holder> result;
    for (const auto& entry : Split(sessions[std::min(session, sessions.size() - 1)], L',')) {
        if (entry.empty()) {
            continue;
        }
        const auto colon = entry.find(L':');
        const DWORD type = colon == std::wstring::npos
                               ? 1
                               : static_cast<DWORD>(std::wcstoul(&entry[colon + 1], nullptr, 10));
        result.push_back({entry.substr(0, colon), type});
    }
    return result;
}

}  // namespace

extern "C" {

DWORD WINAPI RmStartSession(DWORD* session, DWORD flags, WCHAR* sessionKey) {
    const std::size_t earlier = EarlierSessions();
    Log(L"RmStartSession flags=" + std::to_wstring(flags) + L" key=" +
        (sessionKey[0] == 0 ? L"clear" : L"dirty"));
    if (const auto answer = EnvironmentNumber(L"MARLIN_TEST_RM_START_ANSWER")) {
        return *answer;
    }
    holders = HoldersOfSession(earlier);
    latecomersLeft = static_cast<int>(EnvironmentNumber(L"MARLIN_TEST_RM_LATECOMERS").value_or(0));
    *session = static_cast<DWORD>(earlier + 1);
    std::wcscpy(sessionKey, L"0123456789abcdef0123456789abcdef");
    return ERROR_SUCCESS;
}

DWORD WINAPI RmRegisterResources(DWORD, UINT fileCount, LPCWSTR* fileNames, UINT processCount,
                                 void*, UINT serviceCount, LPCWSTR*) {
    Log(L"RmRegisterResources files=" + std::to_wstring(fileCount) + L" processes=" +
        std::to_wstring(processCount) + L" services=" + std::to_wstring(serviceCount));
    for (UINT i = 0; i < fileCount; ++i) {
        Log(std::wstring(L"file ") + fileNames[i]);
    }
    filesRegistered += fileCount;
    return ERROR_SUCCESS;
}

DWORD WINAPI RmGetList(DWORD, UINT* needed, UINT* count, ProcessRecord* records,
                       DWORD* rebootReasons) {
    const UINT offered = *count;
    if (records != nullptr && latecomersLeft > 0) {
        --latecomersLeft;
        holders.push_back({L"Latecomer " + std::to_wstring(holders.size()), 1});
    }
    DWORD answer = ERROR_SUCCESS;
    if (const auto forced = EnvironmentNumber(L"MARLIN_TEST_RM_LIST_ANSWER")) {
        answer = *forced;
    } else if (offered < holders.size()) {
        *needed = static_cast<UINT>(holders.size());
        *count = 0;
        *rebootReasons = 0;
        answer = kErrorMoreData;
    } else {
        for (std::size_t i = 0; i < holders.size(); ++i) {
            ProcessRecord record{};
            record.processId = static_cast<DWORD>(100 + i);
            ::lstrcpynW(record.strAppName, holders[i].name.c_str(), 256);
            record.applicationType = holders[i].type;
            records[i] = record;
        }
        *needed = static_cast<UINT>(holders.size());
        *count = static_cast<UINT>(holders.size());
        *rebootReasons = 0;
    }
    Log(L"RmGetList offered=" + std::to_wstring(offered) +
        (records != nullptr ? L" buffer" : L" nobuffer") + L" answer=" + std::to_wstring(answer));
    return answer;
}

DWORD WINAPI RmShutdown(DWORD session, ULONG actionFlags, void* statusCallback) {
    Log(L"RmShutdown " + std::to_wstring(session) + L" flags=" + std::to_wstring(actionFlags) +
        L" files=" + std::to_wstring(filesRegistered) +
        (statusCallback != nullptr ? L" callback" : L" nocallback"));
    return EnvironmentNumber(L"MARLIN_TEST_RM_SHUTDOWN_ANSWER").value_or(ERROR_SUCCESS);
}

DWORD WINAPI RmEndSession(DWORD session) {
    Log(L"RmEndSession " + std::to_wstring(session));
    return ERROR_SUCCESS;
}
}
