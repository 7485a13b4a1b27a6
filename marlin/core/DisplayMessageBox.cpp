#include "DisplayMessageBox.h"

#include "MatchesKeyword.h"
#include "ReplaceAll.h"
#include "Switches.h"
#include "WidenText.h"

namespace marlin {

std::uint32_t MessageBoxStyleFor(const char* iconKeyword) {
    if (iconKeyword == nullptr) {
        iconKeyword = "";
    }
    if (MatchesKeyword(iconKeyword, "critical")) {
        return kCriticalStyle;
    }
    if (MatchesKeyword(iconKeyword, "exclamation")) {
        return kExclamationStyle;
    }
    return kInformationStyle;
}

int DisplayMessageBox(Platform& platform, WindowHandle owner, const char* message,
                      const char* iconKeyword) {
    if (IsSilentOrHiddenRun(platform)) {
        return 1;
    }
    std::u16string text = WidenText(message);
    text = ReplaceAll(std::move(text), u"<P>", u"\r\n");
    text = ReplaceAll(std::move(text), u"<T>", u"\t");
    platform.ShowMessageBox(owner, text, u"Setup", MessageBoxStyleFor(iconKeyword));
    return 1;
}

}  // namespace marlin
