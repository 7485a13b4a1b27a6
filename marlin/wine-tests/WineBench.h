#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace marlin::bench {

// The folder of this test program: the bench where Marlin.dll and marlin-host.exe sit beside a
// planted rstrtmgr.dll, which must never be loaded. The stand-in Restart Manager that the tests
// steer lives in the prefix's system folder.
std::wstring BenchDirectory();

struct ProgramRun {
    DWORD exitCode;
    std::string output;  // standard output without the trailing line break
    std::string errors;  // standard error, as written
};

// Starts a program with exactly this command line (quoting included) and waits for it.
ProgramRun RunProgram(const std::wstring& program, const std::wstring& commandLine);

// The bench's marlin-host with the elements after the program path, as written.
ProgramRun RunHost(const std::wstring& elements);

// Sets an environment variable of this process (and so of the programs it starts) for the
// lifetime of the object.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const wchar_t* name, const std::wstring& value);
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment();

  private:
    std::wstring name_;
    std::optional<std::wstring> previous_;
};

// A fresh, empty directory under the temporary folder, removed with its files afterwards.
class TemporaryDirectory {
  public:
    TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory();

    const std::wstring& Path() const { return path_; }
    std::wstring AddFile(const std::wstring& name);
    std::wstring AddDirectory(const std::wstring& name);

  private:
    std::wstring path_;
    std::vector<std::wstring> created_;
};

// The stand-in Restart Manager's log, read back as lines.
class RestartManagerLog {
  public:
    explicit RestartManagerLog(const TemporaryDirectory& directory);
    RestartManagerLog(const RestartManagerLog&) = delete;
    RestartManagerLog& operator=(const RestartManagerLog&) = delete;
    ~RestartManagerLog();
    std::vector<std::string> Lines() const;
    std::vector<std::string> LinesStartingWith(const std::string& prefix) const;

  private:
    std::wstring path_;
    ScopedEnvironment variable_;
};

std::string Narrow(const std::wstring& text);

}  // namespace marlin::bench
