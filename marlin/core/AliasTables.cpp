#include "AliasTables.h"

#include <cstring>
#include <span>

namespace marlin {

namespace {

char* CopyAlias(std::span<const std::string_view> table, unsigned index, char* buffer) {
    if (index >= table.size() || buffer == nullptr) {
        return nullptr;
    }
    const std::string_view alias = table[index];
    std::memcpy(buffer, alias.data(), alias.size());
    buffer[alias.size()] = '\0';
    return buffer;
}

}  // namespace

char* CopyConditionAlias(unsigned index, char* buffer) {
    return CopyAlias(kConditionAliases, index, buffer);
}

char* CopyExecutionAlias(unsigned index, char* buffer) {
    return CopyAlias(kExecutionAliases, index, buffer);
}

}  // namespace marlin
