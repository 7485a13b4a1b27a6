// marlin-host: loads an installer plug-in the way an installer host does and lists or calls
// its conditions and actions from the command line.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>

#include "HostArguments.h"
#include "Impersonation.h"
#include "Plugin.h"
#include "PluginLocation.h"

namespace {

using marlin::host::HostArguments;
using marlin::host::Plugin;

constexpr int kUsageError = 2;
constexpr int kPluginError = 3;

std::vector<std::wstring> CommandLineElements() {
    int count = 0;
    LPWSTR* elements = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::wstring> result;
    if (elements != nullptr) {
        result.assign(elements, elements + count);
        ::LocalFree(elements);
    }
    return result;
}

// The host's own path, however long; empty when it cannot be read.
std::wstring HostPath() {
    constexpr std::size_t kLongestPath = 32768;
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        if (path.size() >= kLongestPath) {
            return {};
        }
        path.resize(path.size() * 2);
    }
}

void PrintList(const Plugin& plugin) {
    std::printf("conditions:\n");
    const auto conditions = plugin.ConditionAliases();
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        std::printf("  %zu  %s\n", i, conditions[i].c_str());
    }
    std::printf("actions:\n");
    const auto actions = plugin.ExecutionAliases();
    for (std::size_t i = 0; i < actions.size(); ++i) {
        std::printf("  %zu  %s\n", i, actions[i].c_str());
    }
}

std::optional<int> Run(const Plugin& plugin, const HostArguments& arguments) {
    const auto& operands = arguments.operands;
    const auto operand = [&](std::size_t i) { return i < operands.size() ? operands[i] : ""; };
    if (arguments.command == "condition") {
        const std::string parameter = operand(1);
        return plugin.EvaluateCondition(operands[0], nullptr, parameter.c_str());
    }
    const std::string message = operand(1);
    const std::string icon = operand(2);
    return plugin.RunAction(operands[0], nullptr, message.c_str(), icon.c_str());
}

}  // namespace

int main() {
    const auto arguments = marlin::host::ParseHostArguments(CommandLineElements());
    if (!arguments) {
        std::fputs(marlin::host::kHostUsage, stderr);
        return kUsageError;
    }
    std::wstring dllPath = arguments->dllPath;
    if (dllPath.empty()) {
        const auto beside = marlin::host::PluginBeside(HostPath());
        if (!beside) {
            std::fprintf(stderr,
                         "marlin-host: cannot read its own path to find Marlin.dll beside it; "
                         "name the plug-in with --dll PATH\n");
            return kPluginError;
        }
        dllPath = *beside;
    }
    const auto loaded = Plugin::Load(dllPath);
    if (const auto* failure = std::get_if<Plugin::LoadFailure>(&loaded)) {
        if (*failure == Plugin::LoadFailure::CannotLoad) {
            std::fprintf(stderr, "marlin-host: cannot load the plug-in %ls\n", dllPath.c_str());
        } else {
            std::fprintf(stderr,
                         "marlin-host: %ls is no plug-in: it lacks the plug-in's exports "
                         "(GetConditionAlias, GetExecutionAlias)\n",
                         dllPath.c_str());
        }
        return kPluginError;
    }
    const Plugin& plugin = std::get<Plugin>(loaded);
    if (arguments->caller == marlin::host::Caller::StandardUser &&
        !marlin::host::ImpersonateStandardUser()) {
        std::fprintf(stderr, "marlin-host: cannot act as a standard user\n");
        return kPluginError;
    }
    if (arguments->caller == marlin::host::Caller::FilteredAdministrator &&
        !marlin::host::ImpersonateFilteredAdministrator()) {
        std::fprintf(stderr,
                     "marlin-host: cannot act as an administrator not yet elevated: this "
                     "account has no filtered and full token linked to each other\n");
        return kPluginError;
    }
    if (arguments->command == "list") {
        PrintList(plugin);
        return 0;
    }
    if (arguments->command == "version") {
        std::printf("%d\n", plugin.Version());
        return 0;
    }
    const auto result = Run(plugin, *arguments);
    if (!result) {
        std::fprintf(stderr, "marlin-host: the plug-in lists no %s named \"%s\"\n",
                     arguments->command.c_str(), arguments->operands[0].c_str());
        return kUsageError;
    }
    std::printf("%d\n", *result);
    return 0;
}
