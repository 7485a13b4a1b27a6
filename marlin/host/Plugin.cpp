#include "Plugin.h"

#include <algorithm>
#include <utility>

namespace marlin::host {

namespace {

using GetDllVersionFunction = int(__cdecl*)();
using AliasFunction = char*(__cdecl*)(unsigned, char*);
using ConditionFunction = int(__cdecl*)(HWND, unsigned, const char*);
using ActionFunction = int(__cdecl*)(HWND, unsigned, const char*, const char*);

// Hosts pass zero in the reserved argument.
constexpr unsigned kReserved = 0;

template <typename Function>
Function Cast(FARPROC procedure) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(procedure));
}

}  // namespace

std::variant<Plugin, Plugin::LoadFailure> Plugin::Load(const std::wstring& path) {
    HMODULE library = ::LoadLibraryW(path.c_str());
    if (library == nullptr) {
        return LoadFailure::CannotLoad;
    }
    Plugin plugin(library);
    if (::GetProcAddress(library, "GetConditionAlias") == nullptr ||
        ::GetProcAddress(library, "GetExecutionAlias") == nullptr) {
        return LoadFailure::LacksTheExports;
    }
    return plugin;
}

Plugin::Plugin(Plugin&& other) noexcept : library_(std::exchange(other.library_, nullptr)) {}

Plugin::~Plugin() {
    if (library_ != nullptr) {
        ::FreeLibrary(library_);
    }
}

int Plugin::Version() const {
    auto version = Cast<GetDllVersionFunction>(::GetProcAddress(library_, "GetDllVersion"));
    return version != nullptr ? version() : 0;
}

std::vector<std::string> Plugin::ListAliases(const char* aliasFunction) const {
    auto alias = Cast<AliasFunction>(::GetProcAddress(library_, aliasFunction));
    std::vector<std::string> aliases;
    char buffer[260];
    for (unsigned index = 0; alias(index, buffer) != nullptr; ++index) {
        aliases.emplace_back(buffer);
    }
    return aliases;
}

std::vector<std::string> Plugin::ConditionAliases() const {
    return ListAliases("GetConditionAlias");
}

std::vector<std::string> Plugin::ExecutionAliases() const {
    return ListAliases("GetExecutionAlias");
}

FARPROC Plugin::EntryPoint(const char* prefix, const std::vector<std::string>& aliases,
                           const std::string& alias) const {
    const auto listed = std::find(aliases.begin(), aliases.end(), alias);
    if (listed == aliases.end()) {
        return nullptr;
    }
    const std::string name = prefix + std::to_string(listed - aliases.begin());
    return ::GetProcAddress(library_, name.c_str());
}

std::optional<int> Plugin::EvaluateCondition(const std::string& alias, HWND owner,
                                             const char* parameter) const {
    auto condition =
        Cast<ConditionFunction>(EntryPoint("GetCondition_", ConditionAliases(), alias));
    if (condition == nullptr) {
        return std::nullopt;
    }
    return condition(owner, kReserved, parameter);
}

std::optional<int> Plugin::RunAction(const std::string& alias, HWND owner, const char* message,
                                     const char* iconKeyword) const {
    auto action = Cast<ActionFunction>(EntryPoint("SetExecution_", ExecutionAliases(), alias));
    if (action == nullptr) {
        return std::nullopt;
    }
    return action(owner, kReserved, message, iconKeyword);
}

}  // namespace marlin::host
