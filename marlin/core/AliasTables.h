#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace marlin {

// Display names under which the host lists the conditions and the actions; the index is the
// suffix of the entry point's name. New names go at the end, so that every name keeps its
// index.
inline constexpr std::array<std::string_view, 6> kConditionAliases = {
    "Is Administrator", "Files in Use",        "Is Silent",
    "Is Hidden",        "Is Silent or Hidden", "Is Admin Account"};
inline constexpr std::array<std::string_view, 2> kExecutionAliases = {"Display MessageBox",
                                                                      "Close Applications"};

// The host's buffer holds 20 bytes: every alias and its zero terminator fit.
inline constexpr std::size_t kAliasBufferBytes = 20;
static_assert(std::ranges::all_of(kConditionAliases,
                                  [](std::string_view a) { return a.size() < kAliasBufferBytes; }));
static_assert(std::ranges::all_of(kExecutionAliases,
                                  [](std::string_view a) { return a.size() < kAliasBufferBytes; }));

inline constexpr int kDllVersion = 1;

// Writes the alias and its zero terminator at the start of the buffer and returns the buffer;
// an index past the table, or no buffer at all, gives null and writes nothing.
char* CopyConditionAlias(unsigned index, char* buffer);
char* CopyExecutionAlias(unsigned index, char* buffer);

}  // namespace marlin
