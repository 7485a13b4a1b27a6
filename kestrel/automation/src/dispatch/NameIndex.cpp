/*
 * Finds dispatch identifiers by name without regard to ASCII case. Hash and equality both go
 * through Fold and must keep doing so, since names that compare equal have to hash equal.
 */
#include "NameIndex.h"

#include <cstdint>
#include <cwchar>

namespace kestrel::automation {
namespace {

constexpr char16_t Fold(char16_t c) noexcept {
    // Lowercase letters lie 32 above their capitals: 0x66 becomes 0x46.
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

}  // namespace

std::size_t FoldedNameHash::operator()(std::u16string_view name) const noexcept {
    // FNV-1a over the folded code units.
    std::uint64_t hash = 14695981039346656037ull;
    for (char16_t c : name) {
        hash = (hash ^ Fold(c)) * 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}

bool SameName(std::u16string_view left, std::u16string_view right) noexcept {
    if (left.size() != right.size()) {
        return false;
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (Fold(left[i]) != Fold(right[i])) {
            return false;
        }
    }
    return true;
}

bool FoldedNameEqual::operator()(std::u16string_view left,
                                 std::u16string_view right) const noexcept {
    return SameName(left, right);
}

void NameIndex::Add(const Text& name, DISPID id) {
    // The first entry wins: adding a name that differs only in case from an earlier one changes
    // nothing.
    ids_.emplace(name, id);
}

DISPID NameIndex::Find(std::u16string_view name) const {
    // The transparent hash and equality let the view be looked up without building a Text.
    auto found = ids_.find(name);
    return found == ids_.end() ? DISPID_UNKNOWN : found->second;
}

std::u16string_view NameView(const wchar_t* name) noexcept {
    if (name == nullptr) {
        return {};
    }
    return {reinterpret_cast<const char16_t*>(name), std::wcslen(name)};
}

}  // namespace kestrel::automation
