#include "HostArguments.h"

namespace marlin::host {

const char kHostUsage[] =
    "usage: marlin-host [--dll PATH] [--standard-user] COMMAND\n"
    "  list                            the plug-in's conditions and actions, by index\n"
    "  version                         the plug-in's version number\n"
    "  condition NAME [PARAMETER]      evaluates a condition and prints 1 or 0\n"
    "  action NAME [MESSAGE [ICON]]    runs an action and prints its result\n"
    "Options:\n"
    "  --dll PATH        the plug-in to load (default: Marlin.dll beside this program)\n"
    "  --standard-user   call the plug-in as a standard user (Administrators for deny only)\n"
    "Elements that begin with a slash, such as /silent and /hide, are the installer's\n"
    "switches: the host ignores them and the plug-in reads them from the command line.\n";

std::string NarrowToLatin1(const std::wstring& text) {
    std::string narrow;
    for (wchar_t unit : text) {
        narrow.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
    }
    return narrow;
}

std::optional<HostArguments> ParseHostArguments(const std::vector<std::wstring>& elements) {
    std::vector<std::wstring> words;
    for (std::size_t i = 1; i < elements.size(); ++i) {
        if (elements[i].empty() || elements[i][0] != L'/') {
            words.push_back(elements[i]);
        }
    }
    HostArguments arguments;
    std::size_t next = 0;
    for (; next < words.size() && words[next].starts_with(L"--"); ++next) {
        if (words[next] == L"--standard-user") {
            arguments.standardUser = true;
        } else if (words[next] == L"--dll" && next + 1 < words.size()) {
            arguments.dllPath = words[++next];
        } else {
            return std::nullopt;
        }
    }
    if (next == words.size()) {
        return std::nullopt;
    }
    arguments.command = NarrowToLatin1(words[next]);
    for (++next; next < words.size(); ++next) {
        arguments.operands.push_back(NarrowToLatin1(words[next]));
    }
    const std::size_t operands = arguments.operands.size();
    const std::string& command = arguments.command;
    const bool fits = ((command == "list" || command == "version") && operands == 0) ||
                      (command == "condition" && operands >= 1 && operands <= 2) ||
                      (command == "action" && operands >= 1 && operands <= 3);
    if (!fits) {
        return std::nullopt;
    }
    return arguments;
}

}  // namespace marlin::host
