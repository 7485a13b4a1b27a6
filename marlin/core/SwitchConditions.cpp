#include "Conditions.h"
#include "Switches.h"

namespace marlin {

int IsSilent(Platform& platform) {
    return HasSwitch(platform, u"silent") ? 1 : 0;
}

int IsHidden(Platform& platform) {
    return HasSwitch(platform, u"hide") ? 1 : 0;
}

int IsSilentOrHidden(Platform& platform) {
    return IsSilentOrHiddenRun(platform) ? 1 : 0;
}

}  // namespace marlin
