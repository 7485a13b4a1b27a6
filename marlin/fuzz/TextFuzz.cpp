// The small text operations of the plug-in, each against a reading written here: the alias
// copies with buffers of every size, WidenText, the switches of any command line, the
// message-box action with its tokens and icon keywords, and the two administrator checks.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "FuzzPlatform.h"
#include "core/AliasTables.h"
#include "core/Conditions.h"
#include "core/DisplayMessageBox.h"
#include "core/Switches.h"
#include "core/WidenText.h"

namespace marlin::fuzz {
namespace {

constexpr std::array<std::string_view, 6> kConditionNames = {
    "Is Administrator", "Files in Use",        "Is Silent",
    "Is Hidden",        "Is Silent or Hidden", "Is Admin Account"};
constexpr std::array<std::string_view, 2> kActionNames = {"Display MessageBox",
                                                          "Close Applications"};
constexpr unsigned char kUntouched = 0xA5;

std::u16string Widened(const char* text) {
    std::u16string wide;
    for (; text != nullptr && *text != '\0'; ++text) {
        wide += static_cast<char16_t>(static_cast<unsigned char>(*text));
    }
    return wide;
}

void CheckAlias(FuzzedDataProvider& input) {
    const bool condition = input.ConsumeBool();
    const unsigned index = input.ConsumeIntegralInRange(0, 3) == 3
                               ? input.ConsumeIntegral<unsigned>()
                               : input.ConsumeIntegralInRange<unsigned>(0, 7);
    const std::size_t tableSize = condition ? kConditionNames.size() : kActionNames.size();
    const bool listed = index < tableSize;
    const std::string_view alias =
        listed ? (condition ? kConditionNames[index] : kActionNames[index]) : std::string_view{};
    // A listed alias needs its text and terminator; any size at all for an index past the end.
    std::size_t size = input.ConsumeIntegralInRange<std::size_t>(0, 40);
    if (listed) {
        size = std::max(size, alias.size() + 1);
    }
    const auto buffer = std::make_unique<char[]>(size);
    std::memset(buffer.get(), kUntouched, size);

    char* const result = condition ? CopyConditionAlias(index, buffer.get())
                                   : CopyExecutionAlias(index, buffer.get());

    Expect(result == (listed ? buffer.get() : nullptr),
           "the buffer comes back for a listed index, null past the table");
    const std::size_t written = listed ? alias.size() + 1 : 0;
    Expect(!listed || (std::memcmp(buffer.get(), alias.data(), alias.size()) == 0 &&
                       buffer[alias.size()] == '\0'),
           "the alias and its terminator are written at the start");
    Expect(std::all_of(buffer.get() + written, buffer.get() + size,
                       [](char byte) { return static_cast<unsigned char>(byte) == kUntouched; }),
           "nothing past the alias and its terminator is written");
}

void CheckWidenText(FuzzedDataProvider& input) {
    const std::string bytes = input.ConsumeRandomLengthString(64);
    const bool passNull = input.ConsumeBool();
    const char* text = passNull ? nullptr : bytes.c_str();
    Expect(WidenText(text) == Widened(text), "every byte up to the first zero is one code unit");
}

void CheckSwitches(FuzzedDataProvider& input) {
    FuzzPlatform platform(input);
    platform.ReadCommandLine();
    std::set<std::u16string> expected;
    for (std::size_t i = 1; i < platform.arguments.size(); ++i) {
        const std::u16string& element = platform.arguments[i];
        if (!element.empty() && element[0] == u'/') {
            expected.insert(element.substr(1));
        }
    }
    Expect(CollectSwitches(platform) == expected,
           "the switches are the elements after the first that begin with a slash");
    const auto named = [&](const std::u16string& wanted) {
        return std::any_of(expected.begin(), expected.end(), [&](const std::u16string& name) {
            return platform.EqualIgnoringCase(name, wanted);
        });
    };
    const bool silent = named(u"silent");
    const bool hidden = named(u"hide");
    Expect(IsSilent(platform) == (silent ? 1 : 0), "Is Silent is /silent");
    Expect(IsHidden(platform) == (hidden ? 1 : 0), "Is Hidden is /hide");
    Expect(IsSilentOrHidden(platform) == (silent || hidden ? 1 : 0),
           "Is Silent or Hidden is either switch");
    const std::u16string asked = ConsumeElement(input);
    Expect(HasSwitch(platform, asked) == named(asked), "a switch is found without regard to case");
}

std::string ConsumeMessage(FuzzedDataProvider& input) {
    static const std::array<std::string, 9> kPieces = {"<P>", "<T>", "<p>", "<t>", "<",
                                                       ">",   "P",   "<P",  "\xE9"};
    std::string message;
    const int pieces = input.ConsumeIntegralInRange(0, 16);
    for (int i = 0; i < pieces; ++i) {
        const auto choice = input.ConsumeIntegralInRange<std::size_t>(0, kPieces.size());
        if (choice < kPieces.size()) {
            message += kPieces[choice];
        } else if (const char byte = input.ConsumeIntegral<char>(); byte != '\0') {
            message += byte;
        }
    }
    return message;
}

std::string ConsumeIconKeyword(FuzzedDataProvider& input) {
    static const std::array<std::string, 14> kKeywords = {"critical",
                                                          "CRITICAL",
                                                          "Crit",
                                                          "c",
                                                          "critically",
                                                          "exclamation",
                                                          "Exclam",
                                                          "e",
                                                          "exclamation mark",
                                                          "information",
                                                          "warning",
                                                          "error",
                                                          "x",
                                                          ""};
    const auto choice = input.ConsumeIntegralInRange<std::size_t>(0, kKeywords.size());
    if (choice < kKeywords.size()) {
        return kKeywords[choice];
    }
    const std::string text = input.ConsumeRandomLengthString(16);
    return text.substr(0, text.find('\0'));
}

std::u16string Replaced(const std::u16string& text, const std::u16string& token,
                        const std::u16string& replacement) {
    std::u16string result;
    for (std::size_t at = 0; at < text.size();) {
        if (text.compare(at, token.size(), token) == 0) {
            result += replacement;
            at += token.size();
        } else {
            result += text[at++];
        }
    }
    return result;
}

bool StartsAlike(const std::string& value, const std::string& keyword) {
    const std::size_t length = std::min(value.size(), keyword.size());
    const auto fold = [](char byte) {
        return (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte - 'A' + 'a') : byte;
    };
    for (std::size_t i = 0; i < length; ++i) {
        if (fold(value[i]) != fold(keyword[i])) {
            return false;
        }
    }
    return true;
}

void CheckMessageBox(FuzzedDataProvider& input) {
    FuzzPlatform platform(input);
    platform.ReadCommandLine();
    const std::string message = ConsumeMessage(input);
    const std::string icon = ConsumeIconKeyword(input);
    const bool nullMessage = input.ConsumeBool();
    auto* const owner = reinterpret_cast<WindowHandle>(std::uintptr_t{0x4d42});

    const int result =
        DisplayMessageBox(platform, owner, nullMessage ? nullptr : message.c_str(), icon.c_str());

    Expect(result == 1, "the action always reports success");
    if (platform.SilentOrHidden()) {
        Expect(platform.boxes.empty(), "a silent or hidden run shows nothing");
        return;
    }
    Expect(platform.boxes.size() == 1, "one box is shown");
    const ShownBox& box = platform.boxes.front();
    const std::u16string text = Replaced(
        Replaced(nullMessage ? u"" : Widened(message.c_str()), u"<P>", u"\r\n"), u"<T>", u"\t");
    Expect(box.text == text,
           "<P> becomes CR LF and <T> a TAB, nothing else changes: " + Narrow(box.text));
    const std::uint32_t style =
        StartsAlike(icon, "critical") ? 16 : (StartsAlike(icon, "exclamation") ? 48 : 64);
    Expect(box.style == style && box.caption == u"Setup" && box.owner == owner,
           "the keyword picks the icon; the caption is \"Setup\"; the host's window owns it");
}

void CheckIsAdministrator(FuzzedDataProvider& input) {
    FuzzPlatform platform(input);
    const int result = IsAdministrator(platform);
    platform.ExpectAllReleased();
    const bool member = platform.sidsBuilt == 1 && platform.lastMembership.value_or(false);
    Expect(result == (member ? 1 : 0), "administrator exactly when the group is enabled");
}

void CheckIsAdminAccount(FuzzedDataProvider& input) {
    FuzzPlatform platform(input);
    const int result = IsAdminAccount(platform);
    platform.ExpectAllReleased();
    if (!platform.lastMembershipToken) {
        Expect(result == 0, "an account whose token could not be asked is no administrator");
        return;
    }
    Expect(platform.sidsBuilt == 1 && platform.tokenOpened && platform.lastElevation,
           "membership is tested only once the group and the token's elevation are known");
    const bool filtered = platform.lastElevation == TokenElevationType::Limited;
    Expect(*platform.lastMembershipToken == (filtered ? platform.linkedToken : nullptr),
           "a filtered token is answered by its linked one, every other by the effective token");
    Expect(result == (platform.lastMembership.value_or(false) ? 1 : 0),
           "administrator account exactly when the group is enabled in the token asked");
}

}  // namespace
}  // namespace marlin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange(0, 5)) {
            case 0:
                marlin::fuzz::CheckAlias(input);
                break;
            case 1:
                marlin::fuzz::CheckWidenText(input);
                break;
            case 2:
                marlin::fuzz::CheckSwitches(input);
                break;
            case 3:
                marlin::fuzz::CheckMessageBox(input);
                break;
            case 4:
                marlin::fuzz::CheckIsAdministrator(input);
                break;
            default:
                marlin::fuzz::CheckIsAdminAccount(input);
        }
    }
    return 0;
}
