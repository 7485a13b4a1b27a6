#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace marlin::host {

// A plug-in DLL loaded the way an installer host loads it: by path with LoadLibraryW, its
// names listed through the alias functions until they give null, and condition or action n
// reached through the export named GetCondition_n or SetExecution_n.
class Plugin {
  public:
    enum class LoadFailure {
        CannotLoad,      // the loader refused the file
        LacksTheExports  // a DLL that loads, but without the alias functions
    };

    static std::variant<Plugin, LoadFailure> Load(const std::wstring& path);

    Plugin(Plugin&& other) noexcept;
    Plugin& operator=(Plugin&&) = delete;
    Plugin(const Plugin&) = delete;
    ~Plugin();

    int Version() const;
    std::vector<std::string> ConditionAliases() const;
    std::vector<std::string> ExecutionAliases() const;

    // The result of the condition or action listed under the name; nullopt when no such name
    // is listed or its export is missing.
    std::optional<int> EvaluateCondition(const std::string& alias, HWND owner,
                                         const char* parameter) const;
    std::optional<int> RunAction(const std::string& alias, HWND owner, const char* message,
                                 const char* iconKeyword) const;

  private:
    explicit Plugin(HMODULE library) : library_(library) {}
    std::vector<std::string> ListAliases(const char* aliasFunction) const;
    FARPROC EntryPoint(const char* prefix, const std::vector<std::string>& aliases,
                       const std::string& alias) const;

    HMODULE library_;
};

}  // namespace marlin::host
