#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform.h"

namespace marlin {

// Every file under the root at any depth, as "directory\name" paths; nullopt when any
// directory of the tree cannot be listed completely, and for the empty root text, which names
// no directory. Links to directories are followed, but a directory reached a second time (a
// link cycle, or two links to one place) is not listed again, so the walk always ends.
std::optional<std::vector<std::u16string>> ListFilesRecursive(Platform& platform,
                                                              const std::u16string& root,
                                                              const std::u16string& mask);

}  // namespace marlin
