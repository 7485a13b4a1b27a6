// The "Files in Use" condition over a system the input makes up: a directory tree with links,
// cycles and failing listings, a Restart Manager that fails, races and names any application,
// and a user who presses any button. Every box must name exactly the applications of its pass,
// and every session started must be ended.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "FuzzPlatform.h"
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

}  // namespace
}  // namespace marlin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    marlin::fuzz::CheckFilesInUse(input);
    return 0;
}
