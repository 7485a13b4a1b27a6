#include "ListFilesRecursive.h"

#include <memory>
#include <set>

namespace marlin {

namespace {

struct PendingDirectory {
    std::u16string path;
    bool throughLink = false;  // its entry was a reparse point
};

struct ListingClose {
    Platform* platform;
    void operator()(FindHandle listing) const { platform->FindClose(listing); }
};

bool IsDotEntry(const std::u16string& name) {
    return name == u"." || name == u"..";
}

// Lists one directory: files are appended, subdirectories pushed. False when the listing
// could not start or ended with an error.
bool ListDirectory(Platform& platform, const std::u16string& directory, const std::u16string& mask,
                   std::vector<std::u16string>& files, std::vector<PendingDirectory>& pending) {
    DirectoryEntry entry;
    // Closed on every way out: running out of memory while a path is stored included.
    const std::unique_ptr<void, ListingClose> listing(
        platform.FindFirst(directory + u'\\' + mask, entry), ListingClose{&platform});
    if (listing == nullptr) {
        return false;
    }
    do {
        if (IsDotEntry(entry.name)) {
            continue;
        }
        auto path = directory + u'\\' + entry.name;
        if ((entry.attributes & kFileAttributeDirectory) != 0) {
            pending.push_back(
                {std::move(path), (entry.attributes & kFileAttributeReparsePoint) != 0});
        } else {
            files.push_back(std::move(path));
        }
    } while (platform.FindNext(listing.get(), entry));
    // Read before the listing closes, which may set another error.
    return platform.GetLastError() == kErrorNoMoreFiles;
}

// Keeps the walk from listing one directory twice. Without links a tree holds every directory
// once, and only a link can lead back into it; reading a directory's identity costs an open
// and a close, so nothing is read until the walk meets its first link. From then on every
// directory is identified, those listed before it included, so the guard stays exact.
class CycleGuard {
  public:
    explicit CycleGuard(Platform& platform) : platform_(platform) {}

    // False when the directory was listed already.
    bool FirstVisit(const PendingDirectory& directory) {
        if (!armed_ && directory.throughLink) {
            armed_ = true;
            for (const auto& path : listedBeforeAnyLink_) {
                Remember(path);
            }
            listedBeforeAnyLink_.clear();
        }
        if (!armed_) {
            listedBeforeAnyLink_.push_back(directory.path);
            return true;
        }
        return Remember(directory.path);
    }

  private:
    // A directory whose identity cannot be learnt is listed: better twice than not at all.
    bool Remember(const std::u16string& path) {
        const auto identity = platform_.IdentifyDirectory(path);
        return !identity || identities_.insert(*identity).second;
    }

    Platform& platform_;
    bool armed_ = false;
    std::vector<std::u16string> listedBeforeAnyLink_;
    std::set<DirectoryIdentity> identities_;
};

}  // namespace

std::optional<std::vector<std::u16string>> ListFilesRecursive(Platform& platform,
                                                              const std::u16string& root,
                                                              const std::u16string& mask) {
    // The empty text would form the pattern "\*", the root of the current drive.
    if (root.empty()) {
        return std::nullopt;
    }
    std::vector<std::u16string> files;
    std::vector<PendingDirectory> pending{{root}};
    CycleGuard guard(platform);
    while (!pending.empty()) {
        const PendingDirectory directory = std::move(pending.back());
        pending.pop_back();
        if (!guard.FirstVisit(directory)) {
            continue;
        }
        if (!ListDirectory(platform, directory.path, mask, files, pending)) {
            return std::nullopt;
        }
    }
    return files;
}

}  // namespace marlin
