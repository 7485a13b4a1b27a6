#include "HostArguments.h"

#include <algorithm>

namespace marlin::host {

namespace {

// The conditions whose parameter names what they check: without it they have nothing to do.
constexpr const char* kConditionsThatNeedTheirParameter[] = {"Files in Use"};

struct Word {
    std::wstring text;
    bool afterSeparator;  // came after "--": never an option or a switch
};

// The elements after the program path, without the installer's switches; every element after
// the first "--" is kept as it stands.
std::vector<Word> WordsOf(const std::vector<std::wstring>& elements) {
    std::vector<Word> words;
    bool afterSeparator = false;
    for (std::size_t i = 1; i < elements.size(); ++i) {
        const std::wstring& element = elements[i];
        if (afterSeparator) {
            words.push_back({element, true});
        } else if (element == L"--") {
            afterSeparator = true;
        } else if (element.empty() || element[0] != L'/') {
            words.push_back({element, false});
        }
    }
    return words;
}

std::optional<Caller> CallerOption(const std::wstring& option) {
    if (option == L"--standard-user") {
        return Caller::StandardUser;
    }
    if (option == L"--filtered-admin") {
        return Caller::FilteredAdministrator;
    }
    return std::nullopt;
}

bool NeedsItsParameter(const std::string& condition) {
    return std::ranges::find(kConditionsThatNeedTheirParameter, condition) !=
           std::end(kConditionsThatNeedTheirParameter);
}

bool OperandsFit(const HostArguments& arguments) {
    const std::size_t operands = arguments.operands.size();
    const std::string& command = arguments.command;
    if (command == "list" || command == "version") {
        return operands == 0;
    }
    if (command == "condition") {
        const std::size_t least = operands >= 1 && NeedsItsParameter(arguments.operands[0]) ? 2 : 1;
        return operands >= least && operands <= 2;
    }
    return command == "action" && operands >= 2 && operands <= 3;
}

}  // namespace

const char kHostUsage[] =
    "usage: marlin-host [--dll PATH] [--standard-user | --filtered-admin] COMMAND [--]\n"
    "                   [TEXT...]\n"
    "Commands (NAME as the list prints it, in quotes when it has spaces):\n"
    "  list                            the plug-in's conditions and actions, by index\n"
    "  version                         the plug-in's version number\n"
    "  condition NAME [PARAMETER]      evaluates a condition and prints 1 or 0\n"
    "  condition \"Files in Use\" FOLDER FOLDER is required: the folder whose files must not\n"
    "                                  be held open\n"
    "  action NAME MESSAGE [ICON]      runs an action and prints its result; MESSAGE is\n"
    "                                  required, ICON may be left out (the empty text, which\n"
    "                                  selects the stop icon)\n"
    "  action \"Close Applications\" FOLDER [force]\n"
    "                                  asks the applications that hold files under FOLDER\n"
    "                                  to close; \"force\" also ends those that do not\n"
    "                                  answer, losing their unsaved work\n"
    "Options:\n"
    "  --dll PATH        the plug-in to load (default: Marlin.dll beside this program)\n"
    "  --standard-user   call the plug-in as a standard user (Administrators for deny only)\n"
    "  --filtered-admin  call the plug-in as an administrator not yet elevated (Administrators\n"
    "                    for deny only, the full token linked)\n"
    "  --                every later element is a text, even one that begins with a slash\n"
    "Elements that begin with a slash, such as /silent and /hide, are the installer's\n"
    "switches: the host ignores them, unless they follow --, and the plug-in reads them from\n"
    "the command line (where it also sees a text that follows --).\n";

std::string NarrowToLatin1(const std::wstring& text) {
    std::string narrow;
    for (wchar_t unit : text) {
        narrow.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
    }
    return narrow;
}

std::optional<HostArguments> ParseHostArguments(const std::vector<std::wstring>& elements) {
    const std::vector<Word> words = WordsOf(elements);
    HostArguments arguments;
    std::size_t next = 0;
    for (;
         next < words.size() && !words[next].afterSeparator && words[next].text.starts_with(L"--");
         ++next) {
        if (const auto caller = CallerOption(words[next].text)) {
            // One caller at a time: a second, different one is a contradiction.
            if (arguments.caller != Caller::Host && arguments.caller != *caller) {
                return std::nullopt;
            }
            arguments.caller = *caller;
        } else if (words[next].text == L"--dll" && next + 1 < words.size()) {
            arguments.dllPath = words[++next].text;
        } else {
            return std::nullopt;
        }
    }
    if (next == words.size()) {
        return std::nullopt;
    }
    arguments.command = NarrowToLatin1(words[next].text);
    for (++next; next < words.size(); ++next) {
        arguments.operands.push_back(NarrowToLatin1(words[next].text));
    }
    if (!OperandsFit(arguments)) {
        return std::nullopt;
    }
    return arguments;
}

}  // namespace marlin::host
