#pragma once

#include <array>
#include <string_view>

namespace marlin {

// Display names under which the host lists the conditions and the action; the index is the
// suffix of the entry point's name.
inline constexpr std::array<std::string_view, 5> kConditionAliases = {
    "Is Administrator", "Files in Use", "Is Silent", "Is Hidden", "Is Silent or Hidden"};
inline constexpr std::array<std::string_view, 1> kExecutionAliases = {"Display MessageBox"};

inline constexpr int kDllVersion = 1;

// Writes the alias and its zero terminator at the start of the buffer and returns the buffer;
// an index past the table, or no buffer at all, gives null and writes nothing.
char* CopyConditionAlias(unsigned index, char* buffer);
char* CopyExecutionAlias(unsigned index, char* buffer);

}  // namespace marlin
