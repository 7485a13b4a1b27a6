#include "Switches.h"

namespace marlin {

std::set<std::u16string> CollectSwitches(Platform& platform) {
    std::set<std::u16string> switches;
    const auto arguments = platform.CommandLineArguments();
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const auto& element = arguments[i];
        if (element.find(u'/') == 0) {
            switches.insert(element.substr(1));
        }
    }
    return switches;
}

bool HasSwitch(Platform& platform, const std::u16string& name) {
    for (const auto& candidate : CollectSwitches(platform)) {
        if (platform.EqualIgnoringCase(candidate, name)) {
            return true;
        }
    }
    return false;
}

bool IsSilentOrHiddenRun(Platform& platform) {
    return HasSwitch(platform, u"silent") || HasSwitch(platform, u"hide");
}

}  // namespace marlin
