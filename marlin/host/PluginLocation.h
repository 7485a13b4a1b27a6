#pragma once

#include <optional>
#include <string>

namespace marlin::host {

// Marlin.dll in the folder of the host's own path. Nullopt when the path names no folder: a bare
// "Marlin.dll" would be searched for along the loader's path, the current folder included, and
// whatever is found there would run in the host.
std::optional<std::wstring> PluginBeside(const std::wstring& hostPath);

}  // namespace marlin::host
