#include "FilesInUse.h"

#include "Conditions.h"
#include "Switches.h"
#include "WidenText.h"

namespace marlin {

std::u16string ComposeFilesInUseMessage(const ApplicationNames& names) {
    std::u16string message =
        u"You must close the following applications before continuing:\r\n\r\n";
    for (const auto& name : names) {
        message += u"\t* ";
        message += name;
        message += u"\r\n";
    }
    return message;
}

int FilesInUse(Platform& platform, WindowHandle owner, const char* directoryText) {
    const std::u16string directory = WidenText(directoryText);
    for (;;) {
        const ApplicationNames names = FindLockingApplications(platform, directory);
        if (names.empty()) {
            return 0;
        }
        // A silent or hidden run still scans, so that its result tells whether files are held.
        if (IsSilentOrHiddenRun(platform)) {
            return 1;
        }
        const int answer = platform.ShowMessageBox(owner, ComposeFilesInUseMessage(names),
                                                   u"Files in Use", kFilesInUseStyle);
        if (answer != kIdRetry) {
            return 1;
        }
    }
}

}  // namespace marlin
