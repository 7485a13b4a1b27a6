#include "PluginLocation.h"

namespace marlin::host {

std::optional<std::wstring> PluginBeside(const std::wstring& hostPath) {
    const auto separator = hostPath.find_last_of(L"\\/");
    if (separator == std::wstring::npos) {
        return std::nullopt;
    }
    return hostPath.substr(0, separator + 1) + L"Marlin.dll";
}

}  // namespace marlin::host
