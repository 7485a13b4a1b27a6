#include "ListFilesRecursive.h"

#include <set>

namespace marlin {

namespace {

bool IsDotEntry(const std::u16string& name) {
    return name == u"." || name == u"..";
}

// Lists one directory: files are appended, subdirectories pushed. False when the listing
// could not start or ended with an error.
bool ListDirectory(Platform& platform, const std::u16string& directory, const std::u16string& mask,
                   std::vector<std::u16string>& files, std::vector<std::u16string>& pending) {
    DirectoryEntry entry;
    FindHandle listing = platform.FindFirst(directory + u'\\' + mask, entry);
    if (listing == nullptr) {
        return false;
    }
    do {
        if (IsDotEntry(entry.name)) {
            continue;
        }
        auto path = directory + u'\\' + entry.name;
        if ((entry.attributes & kFileAttributeDirectory) != 0) {
            pending.push_back(std::move(path));
        } else {
            files.push_back(std::move(path));
        }
    } while (platform.FindNext(listing, entry));
    const bool complete = platform.GetLastError() == kErrorNoMoreFiles;
    platform.FindClose(listing);
    return complete;
}

}  // namespace

std::optional<std::vector<std::u16string>> ListFilesRecursive(Platform& platform,
                                                              const std::u16string& root,
                                                              const std::u16string& mask) {
    std::vector<std::u16string> files;
    std::vector<std::u16string> pending{root};
    std::set<DirectoryIdentity> listed;
    while (!pending.empty()) {
        const std::u16string directory = std::move(pending.back());
        pending.pop_back();
        if (auto identity = platform.IdentifyDirectory(directory)) {
            if (!listed.insert(*identity).second) {
                continue;
            }
        }
        if (!ListDirectory(platform, directory, mask, files, pending)) {
            return std::nullopt;
        }
    }
    return files;
}

}  // namespace marlin
