// A compiled type library in the "MSFT" layout that widl writes, held in memory so that one
// field of one type-info record can be changed and the rest written back byte for byte.
//
// The layout: a fixed header, an optional help-DLL string offset, one offset per type info
// (relative to the type-info segment), then a directory of fifteen segments (offset, length,
// two reserved words). Each type info is a fixed-size base record in the type-info segment;
// its name is an entry of the name segment. All numbers are 32-bit little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace typelib {

// The file is not a type library of this layout, or one of its offsets points outside it.
class FormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::uint32_t kTypeKindCoclass = 5;      // TKIND_COCLASS
inline constexpr std::uint32_t kTypeFlagPredeclared = 8;  // TYPEFLAG_FPREDECLID

struct TypeInfoRecord {
    std::size_t offset;  // of the base record in the file
    std::uint32_t kind;  // a TYPEKIND
    std::string name;
};

class TypeLibraryImage {
  public:
    // Checks the signature, and that the header, the segment directory, the type-info and name
    // segments and every base record lie inside the file; throws FormatError otherwise.
    explicit TypeLibraryImage(std::vector<std::uint8_t> bytes);

    // In the order of the library's type-info table; names are checked to lie in the name
    // segment.
    std::vector<TypeInfoRecord> TypeInfos() const;

    std::uint32_t TypeFlags(const TypeInfoRecord& record) const;
    void SetTypeFlags(const TypeInfoRecord& record, std::uint32_t flags);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

  private:
    struct Segment {
        std::size_t offset;
        std::size_t length;
    };

    std::uint32_t ReadWord(std::size_t offset) const;
    void WriteWord(std::size_t offset, std::uint32_t value);
    Segment ReadSegment(std::size_t directory, std::size_t index, const char* what) const;
    std::string ReadName(std::uint32_t nameOffset) const;

    std::vector<std::uint8_t> bytes_;
    std::size_t typeInfoCount_ = 0;
    std::size_t typeInfoTable_ = 0;  // file offset of the per-type-info offsets
    Segment typeInfos_{};
    Segment names_{};
};

}  // namespace typelib
