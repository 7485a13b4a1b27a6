/*
 * Starts programs for the tests and sets up what those programs see. RunHost puts the quoted host
 * path before the given elements, and RunProgram runs that line with both output streams on pipes,
 * reads them to their end and then collects the exit code. Settings travel through this process's
 * environment, which a child copies when it starts, so a ScopedEnvironment or RestartManagerLog
 * must exist before the run it is meant to affect. The classes undo their changes when destroyed.
 */
#include "WineBench.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace marlin::bench {

namespace {

constexpr DWORD kProgramTimeoutMs = 60000;

// Owns one kernel handle, with null for none. Copying is deleted because two owners would close
// the same handle twice.
class Handle {
  public:
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }
    // The slot must be empty when a call writes to it, since the old value is overwritten without
    // being closed.
    HANDLE* Out() { return &handle_; }
    HANDLE Get() const { return handle_; }
    void Close() {
        if (handle_ != nullptr) {
            ::CloseHandle(handle_);
            handle_ = nullptr;
        }
    }

  private:
    HANDLE handle_ = nullptr;
};

// Blocks until data arrives, and ends once no write handle to the pipe is open and the read fails.
std::string ReadToEnd(HANDLE pipe) {
    std::string text;
    char chunk[4096];
    DWORD read = 0;
    while (::ReadFile(pipe, chunk, sizeof chunk, &read, nullptr) && read > 0) {
        text.append(chunk, read);
    }
    return text;
}

}  // namespace

// Works per code unit: one outside ASCII becomes '?', so a surrogate pair gives two.
std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (wchar_t unit : text) {
        narrow.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    return narrow;
}

// The result has no trailing backslash, so callers add one before a file name.
std::wstring BenchDirectory() {
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring program(path, length);
    return program.substr(0, program.find_last_of(L'\\'));
}

ProgramRun RunProgram(const std::wstring& program, const std::wstring& commandLine) {
    // CreatePipe makes both ends inheritable. The read ends lose that flag below, so the child
    // receives only the write ends.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle readEnd;
    Handle writeEnd;
    Handle errorReadEnd;
    Handle errorWriteEnd;
    // Standard error is read after standard output: its pipe holds all a program writes there.
    if (!::CreatePipe(readEnd.Out(), writeEnd.Out(), &inheritable, 0) ||
        !::CreatePipe(errorReadEnd.Out(), errorWriteEnd.Out(), &inheritable, 65536)) {
        throw std::runtime_error("CreatePipe failed");
    }
    ::SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(errorReadEnd.Get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd.Get();
    startup.hStdError = errorWriteEnd.Get();
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line it is given, so it needs a copy that can
    // change.
    std::wstring mutableLine = commandLine;
    if (!::CreateProcessW(program.c_str(), mutableLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                          nullptr, &startup, &process)) {
        throw std::runtime_error("cannot start " + Narrow(program));
    }
    Handle processHandle;
    *processHandle.Out() = process.hProcess;
    ::CloseHandle(process.hThread);
    // The child has its own copies now. While these stay open the pipes never end, and ReadToEnd
    // would wait forever.
    writeEnd.Close();
    errorWriteEnd.Close();

    const std::string output = ReadToEnd(readEnd.Get());
    const std::string errors = ReadToEnd(errorReadEnd.Get());
    if (::WaitForSingleObject(processHandle.Get(), kProgramTimeoutMs) != WAIT_OBJECT_0) {
        ::TerminateProcess(processHandle.Get(), 1);
        throw std::runtime_error(Narrow(program) + " did not end");
    }
    DWORD exitCode = 0;
    ::GetExitCodeProcess(processHandle.Get(), &exitCode);
    // "0\r\n" becomes "0". For empty output the search gives npos, and npos + 1 wraps to 0, which
    // yields an empty text.
    return {exitCode, output.substr(0, output.find_last_not_of("\r\n") + 1), errors};
}

ProgramRun RunHost(const std::wstring& elements) {
    const std::wstring host = BenchDirectory() + L"\\marlin-host.exe";
    return RunProgram(host, L"\"" + host + L"\" " + elements);
}

ScopedEnvironment::ScopedEnvironment(const wchar_t* name, const std::wstring& value) : name_(name) {
    wchar_t previous[4096];
    const DWORD length = ::GetEnvironmentVariableW(name, previous, 4096);
    if (length > 0 && length < 4096) {
        previous_ = std::wstring(previous, length);
    }
    ::SetEnvironmentVariableW(name, value.c_str());
}

// With no saved value the call gets null, which removes the variable.
ScopedEnvironment::~ScopedEnvironment() {
    ::SetEnvironmentVariableW(name_.c_str(), previous_ ? previous_->c_str() : nullptr);
}

TemporaryDirectory::TemporaryDirectory() {
    wchar_t base[MAX_PATH];
    ::GetTempPathW(MAX_PATH, base);
    for (unsigned attempt = 0;; ++attempt) {
        // CreateDirectoryW fails on an existing name, so success proves the directory is new;
        // otherwise the attempt number changes the name.
        path_ = std::wstring(base) + L"marlin-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(::GetTickCount()) + L"-" + std::to_wstring(attempt);
        if (::CreateDirectoryW(path_.c_str(), nullptr)) {
            return;
        }
        if (attempt > 100) {
            throw std::runtime_error("cannot make a temporary directory");
        }
    }
}

TemporaryDirectory::~TemporaryDirectory() {
    // Goes backwards so that files go before the directory that holds them, as RemoveDirectoryW
    // takes only empty ones. DeleteFileW fails on a directory, which leads to the second call.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
        if (!::DeleteFileW(it->c_str())) {
            ::RemoveDirectoryW(it->c_str());
        }
    }
    ::RemoveDirectoryW(path_.c_str());
}

// The name may lead into a subdirectory, provided AddDirectory made it first. An existing file is
// emptied.
std::wstring TemporaryDirectory::AddFile(const std::wstring& name) {
    const std::wstring path = path_ + L"\\" + name;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot create " + Narrow(path));
    }
    ::CloseHandle(file);
    created_.push_back(path);
    return path;
}

std::wstring TemporaryDirectory::AddDirectory(const std::wstring& name) {
    const std::wstring path = path_ + L"\\" + name;
    if (!::CreateDirectoryW(path.c_str(), nullptr)) {
        throw std::runtime_error("cannot create " + Narrow(path));
    }
    created_.push_back(path);
    return path;
}

RestartManagerLog::RestartManagerLog(const TemporaryDirectory& directory)
    : path_(directory.Path() + L"-rm.log"), variable_(L"MARLIN_TEST_RM_LOG", path_) {
    ::DeleteFileW(path_.c_str());
}

RestartManagerLog::~RestartManagerLog() {
    ::DeleteFileW(path_.c_str());
}

// A log that was never written gives no lines.
std::vector<std::string> RestartManagerLog::Lines() const {
    std::ifstream log{std::filesystem::path(path_)};
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> RestartManagerLog::LinesStartingWith(const std::string& prefix) const {
    std::vector<std::string> lines = Lines();
    std::erase_if(lines, [&](const std::string& line) { return !line.starts_with(prefix); });
    return lines;
}

}  // namespace marlin::bench
