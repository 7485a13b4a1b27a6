// The "Files in Use" condition and the "Close Applications" action over a system the input
// makes up: a directory tree with links, cycles and failing listings, a Restart Manager that
// fails, races, names any application and refuses to shut any down, and a user who presses any
// button. Every box must name exactly the applications of its pass, the action must ask for
// exactly the shutdown its mode names of exactly the files of a complete walk, and every
// session started must be ended.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "FuzzPlatform.h"
#include "core/CloseApplications.h"
#include "core/Conditions.h"

namespace marlin::fuzz {
namespace {

std::string ConsumeFolderText(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0:
            return "C:\\Program Files\\App";
        case 1:
            return "C:\\App\\";  // a trailing backslash gives a doubled one in the pattern
        case 2:
            return "";
        default: {
            std::string text = input.ConsumeRandomLengthString(32);
            return text.substr(0, text.find('\0'));
        }
    }
}

std::u16string Widened(const std::string& text) {
    std::u16string wide;
    for (unsigned char byte : text) {
        wide += static_cast<char16_t>(byte);
    }
    return wide;
}

std::u16string ExpectedMessage(const std::set<std::u16string>& names) {
    std::u16string text = u"You must close the following applications before continuing:\r\n\r\n";
    for (const std::u16string& name : names) {
        text += u"\t* " + name + u"\r\n";
    }
    return text;
}

void CheckFilesInUse(FuzzedDataProvider& input) {
    FuzzPlatform platform(input);
    platform.ReadCommandLine();
    const std::string folder = ConsumeFolderText(input);
    const bool passNull = input.ConsumeBool();
    platform.ReadTree(passNull ? u"" : Widened(folder));
    auto* const owner = reinterpret_cast<WindowHandle>(std::uintptr_t{0x5150});

    const int result = FilesInUse(platform, owner, passNull ? nullptr : folder.c_str());

    platform.ExpectAllReleased();
    Expect(platform.shutdowns.empty(), "the condition closes nothing");
    const bool emptyText = passNull || folder.empty();
    if (emptyText) {
        Expect(result == 0 && platform.listingsStarted == 0 && platform.sessionsStarted == 0,
               "an empty folder text fails the check before any listing");
    }
    Expect(!platform.SilentOrHidden() || platform.boxes.empty(),
           "a silent or hidden run shows nothing");
    for (const ShownBox& box : platform.boxes) {
        Expect(!box.namesOfItsPass.empty(), "a box is shown only when applications hold files");
        Expect(box.text == ExpectedMessage(box.namesOfItsPass),
               "the box names the applications of its pass, one sorted line each: " +
                   Narrow(box.text));
        Expect(box.caption == u"Files in Use" && box.style == 53 && box.owner == owner,
               "the box is captioned \"Files in Use\", style 53, owned by the host's window");
    }
    if (!platform.boxes.empty() && platform.boxes.back().answer != 4) {
        Expect(result == 1, "any answer but Retry ends the check with 1");
        Expect(platform.listingsInThisPass == 0 && !platform.sessionInThisPass,
               "nothing is scanned after the last answer");
        return;
    }
    const bool held = !platform.namesOfThisPass.empty();
    Expect(result == (held ? 1 : 0), "the result says whether the last pass found applications");
    Expect(!held || platform.SilentOrHidden(), "applications found in a shown run are shown");
}

const char* ConsumeMode(FuzzedDataProvider& input, std::string& storage) {
    switch (input.ConsumeIntegralInRange(0, 4)) {
        case 0:
            return nullptr;
        case 1:
            return "force";
        case 2:
            return "FORCE";
        case 3:
            return "";
        default:
            storage = input.ConsumeRandomLengthString(8);
            return storage.c_str();
    }
}

bool IsForce(const char* mode) {
    if (mode == nullptr) {
        return false;
    }
    std::string folded(mode);
    for (char& byte : folded) {
        byte = (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte - 'A' + 'a') : byte;
    }
    return folded == "force";
}

void CheckCloseApplications(FuzzedDataProvider& input) {
    FuzzPlatform platform(input);
    platform.ReadCommandLine();
    const std::string folder = ConsumeFolderText(input);
    const bool passNull = input.ConsumeBool();
    std::string modeStorage;
    const char* mode = ConsumeMode(input, modeStorage);
    platform.ReadTree(passNull ? u"" : Widened(folder));

    const int result = CloseApplications(platform, passNull ? nullptr : folder.c_str(), mode);

    platform.ExpectAllReleased();
    Expect(result == 1, "the action always reports success");
    Expect(platform.boxes.empty(), "the action shows nothing, in any run");
    Expect(platform.sessionsStarted <= 1 &&
               platform.shutdowns.size() == static_cast<std::size_t>(platform.sessionsStarted),
           "one shutdown in the one session started");
    const bool walked = platform.listingsStarted > 0 && !platform.listingFailedInThisPass;
    const bool canClose = walked && !platform.filesOfThisPass.empty() &&
                          platform.libraryLoads > 0 && platform.sessionStartsRefused == 0;
    Expect(platform.sessionsStarted == (canClose ? 1 : 0),
           "a session exactly when a complete walk found files and the Restart Manager serves");
    for (const std::uint32_t flags : platform.shutdowns) {
        Expect(flags == (IsForce(mode) ? kRmForceShutdown : 0),
               "forced exactly when the mode is \"force\", in any case");
    }
}

}  // namespace
}  // namespace marlin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    if (input.ConsumeIntegralInRange(0, 3) == 3) {
        marlin::fuzz::CheckCloseApplications(input);
    } else {
        marlin::fuzz::CheckFilesInUse(input);
    }
    return 0;
}
