#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kestrel/model/Text.h"

namespace kestrel::automation {

// Names as late binding compares them: without regard to case. Every name the library declares
// is ASCII, so folding ASCII letters is all the comparison needs; any other character must
// match exactly, and no declared name has one.
struct FoldedNameHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view name) const noexcept;
};

struct FoldedNameEqual {
    using is_transparent = void;
    bool operator()(std::u16string_view left, std::u16string_view right) const noexcept;
};

// Dispatch identifiers by name, built once per class.
class NameIndex {
  public:
    void Add(const Text& name, DISPID id);
    // The identifier of `name`, or DISPID_UNKNOWN.
    DISPID Find(std::u16string_view name) const;

  private:
    std::unordered_map<Text, DISPID, FoldedNameHash, FoldedNameEqual> ids_;
};

// Whether two names are the same name to late binding.
bool SameName(std::u16string_view left, std::u16string_view right) noexcept;

// A client's name as a view, or an empty view for null.
std::u16string_view NameView(const wchar_t* name) noexcept;

}  // namespace kestrel::automation
