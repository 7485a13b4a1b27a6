// Times the "Files in Use" folder walk under three guards against link cycles, side by side in
// one process and round after round, on the tree named by the argument.
// usage: marlin-guard-bench FOLDER ROUNDS [WALK...]   (walks: plain every-folder product; all
// by default) prints one line per walk: its name, identity reads, files, and the milliseconds
// of each round
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "core/ListFilesRecursive.h"
#include "win32/Win32Platform.h"

namespace {

using marlin::DirectoryEntry;
using marlin::DirectoryIdentity;
using marlin::FindHandle;

// The product's platform, with the walk's view of links and identities bent for comparison.
class WalkPlatform final : public marlin::Platform {
  public:
    enum class Guard {
        kNone,         // no identity is ever read: the plain walk
        kEveryFolder,  // every folder looks like a link, so every folder is identified
        kProduct,      // as shipped
    };
    explicit WalkPlatform(Guard guard) : guard_(guard) {}

    int identityReads = 0;

    std::vector<std::u16string> CommandLineArguments() override { return {}; }
    bool EqualIgnoringCase(const std::u16string&, const std::u16string&) override { return false; }
    marlin::SidHandle AllocateAndInitializeSid(const std::array<std::uint8_t, 6>&, std::uint8_t,
                                               const std::array<std::uint32_t, 8>&) override {
        return nullptr;
    }
    std::optional<bool> CheckTokenMembership(marlin::TokenHandle, marlin::SidHandle) override {
        return false;
    }
    void FreeSid(marlin::SidHandle) override {}
    marlin::TokenHandle OpenEffectiveToken() override { return nullptr; }
    std::optional<marlin::TokenElevationType> GetTokenElevationType(marlin::TokenHandle) override {
        return std::nullopt;
    }
    marlin::TokenHandle GetLinkedToken(marlin::TokenHandle) override { return nullptr; }
    void CloseToken(marlin::TokenHandle) override {}
    FindHandle FindFirst(const std::u16string& pattern, DirectoryEntry& entry) override {
        FindHandle handle = system_.FindFirst(pattern, entry);
        Bend(entry);
        return handle;
    }
    bool FindNext(FindHandle handle, DirectoryEntry& entry) override {
        const bool found = system_.FindNext(handle, entry);
        Bend(entry);
        return found;
    }
    void FindClose(FindHandle handle) override { system_.FindClose(handle); }
    std::uint32_t GetLastError() override { return system_.GetLastError(); }
    std::optional<DirectoryIdentity> IdentifyDirectory(const std::u16string& path) override {
        if (guard_ == Guard::kNone) {
            return std::nullopt;
        }
        ++identityReads;
        return system_.IdentifyDirectory(path);
    }
    std::unique_ptr<marlin::RestartManager> LoadRestartManager() override { return nullptr; }
    int ShowMessageBox(marlin::WindowHandle, const std::u16string&, const std::u16string&,
                       std::uint32_t) override {
        return 0;
    }

  private:
    void Bend(DirectoryEntry& entry) const {
        if (guard_ == Guard::kEveryFolder &&
            (entry.attributes & marlin::kFileAttributeDirectory) != 0) {
            entry.attributes |= marlin::kFileAttributeReparsePoint;
        }
    }

    Guard guard_;
    marlin::Win32Platform system_;
};

struct Walk {
    const char* name;
    WalkPlatform::Guard guard;
    std::vector<double> milliseconds;
    int identityReads = 0;
    std::size_t files = 0;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fputs("usage: marlin-guard-bench FOLDER ROUNDS [WALK...]\n", stderr);
        return 2;
    }
    const std::u16string root(reinterpret_cast<const char16_t*>(argv[1]));
    const int rounds = std::wcstol(argv[2], nullptr, 10);
    std::vector<Walk> walks;
    for (const Walk& walk : {Walk{"plain", WalkPlatform::Guard::kNone, {}},
                             Walk{"every-folder", WalkPlatform::Guard::kEveryFolder, {}},
                             Walk{"product", WalkPlatform::Guard::kProduct, {}}}) {
        bool chosen = argc == 3;
        for (int i = 3; i < argc; ++i) {
            chosen = chosen ||
                     std::wcscmp(
                         argv[i],
                         std::wstring(walk.name, walk.name + std::strlen(walk.name)).c_str()) == 0;
        }
        if (chosen) {
            walks.push_back(walk);
        }
    }
    for (int round = 0; round < rounds; ++round) {
        for (auto& walk : walks) {
            WalkPlatform platform(walk.guard);
            const auto start = std::chrono::steady_clock::now();
            const auto files = marlin::ListFilesRecursive(platform, root, u"*");
            const auto stop = std::chrono::steady_clock::now();
            if (!files) {
                std::fputs("the tree cannot be listed\n", stderr);
                return 1;
            }
            walk.milliseconds.push_back(
                std::chrono::duration<double, std::milli>(stop - start).count());
            walk.identityReads = platform.identityReads;
            walk.files = files->size();
        }
    }
    for (const auto& walk : walks) {
        std::printf("%s %d %zu", walk.name, walk.identityReads, walk.files);
        for (double ms : walk.milliseconds) {
            std::printf(" %.1f", ms);
        }
        std::printf("\n");
    }
    return 0;
}
