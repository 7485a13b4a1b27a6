#pragma once

#include <optional>
#include <string>
#include <vector>

namespace marlin::host {

// Whose token the plug-in's calls see.
enum class Caller {
    Host,                  // the host's own
    StandardUser,          // the Administrators group for deny only
    FilteredAdministrator  // an administrator before elevation
};

// What the host was asked to do. Elements of the command line that begin with a slash are the
// installer's own switches (/silent, /hide): the host leaves them to the plug-in, except after
// "--", which makes every later element a word (a folder such as /srv/app, a message).
struct HostArguments {
    std::wstring dllPath;  // empty: Marlin.dll beside the host
    Caller caller = Caller::Host;
    std::string command;
    std::vector<std::string> operands;  // narrowed as ISO 8859-1, the plug-in's reading
};

// Null when the words do not form a command; the help text says what does.
std::optional<HostArguments> ParseHostArguments(const std::vector<std::wstring>& elements);

// The UTF-16 text as the 8-bit text a host passes: one byte per code unit up to U+00FF, '?'
// for the rest.
std::string NarrowToLatin1(const std::wstring& text);

extern const char kHostUsage[];

}  // namespace marlin::host
