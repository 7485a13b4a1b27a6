/*
 * Reads a compiled type library as raw bytes and lets a caller list its type infos and replace
 * their flags in place. The constructor follows the layout from the header through the type-info
 * table to the segment directory, and throws FormatError as soon as something does not fit.
 * TypeInfos then turns table entries into records holding absolute file offsets, which TypeFlags
 * and SetTypeFlags use directly. All access to words goes through ReadWord and WriteWord, which
 * check bounds, and no edit changes the size of the image.
 */
#include "TypeLibraryImage.h"

#include <utility>

namespace typelib {

namespace {

// ReadWord takes the lowest byte first, so the file begins with 4D 53 46 54, the letters in
// reading order.
constexpr std::uint32_t kSignature = 0x5446534D;  // "MSFT"
constexpr std::size_t kHeaderSize = 0x54;
constexpr std::size_t kHeaderVarFlags = 0x14;
constexpr std::size_t kHeaderTypeInfoCount = 0x20;
constexpr std::uint32_t kHasHelpDll = 0x100;  // in the header's variable flags

constexpr std::size_t kDirectoryEntries = 15;
constexpr std::size_t kDirectoryEntrySize = 16;
constexpr std::size_t kEntryLength = 4;
constexpr std::size_t kEntryMarker = 12;
// Every directory entry ends with this word; readers use it to tell that they found the
// directory where they computed it to be.
constexpr std::uint32_t kDirectoryMarker = 0x0F;
constexpr std::size_t kTypeInfoSegment = 0;
constexpr std::size_t kNameSegment = 7;

constexpr std::size_t kRecordSize = 0x64;
constexpr std::size_t kRecordKind = 0x00;
constexpr std::size_t kRecordFlags = 0x30;
constexpr std::size_t kRecordName = 0x34;
constexpr std::uint32_t kKindMask = 0xF;  // the higher bits of the kind word hold alignment

// A name entry: owning type reference, hash chain, length word, then the characters.
constexpr std::size_t kNameLengthWord = 8;
constexpr std::size_t kNameCharacters = 12;
constexpr std::uint32_t kNameLengthMask = 0xFF;

// Subtracting instead of adding offset and length means a huge value from the file cannot wrap
// around and pass. With size 100 and offset 96, a length of 4 fits and 5 does not.
bool Fits(std::size_t offset, std::size_t length, std::size_t size) {
    return offset <= size && length <= size - offset;
}

}  // namespace

TypeLibraryImage::TypeLibraryImage(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
    if (bytes_.size() < kHeaderSize || ReadWord(0) != kSignature) {
        throw FormatError("not a type library in the MSFT layout (no \"MSFT\" signature)");
    }
    typeInfoCount_ = ReadWord(kHeaderTypeInfoCount);
    // With the help flag set, one more word sits between header and table, which moves the table
    // from 0x54 to 0x58.
    typeInfoTable_ = kHeaderSize + ((ReadWord(kHeaderVarFlags) & kHasHelpDll) ? 4 : 0);
    // Limits the count before it is multiplied by 4 below, so that the product cannot overflow.
    if (typeInfoCount_ > bytes_.size() / 4) {
        throw FormatError("the header counts more type infos than the file can hold");
    }
    // The directory follows the table directly: two type infos and no help word put it at 0x54 + 8
    // = 0x5C.
    std::size_t directory = typeInfoTable_ + 4 * typeInfoCount_;
    if (!Fits(directory, kDirectoryEntries * kDirectoryEntrySize, bytes_.size())) {
        throw FormatError("the file ends inside the segment directory");
    }
    typeInfos_ = ReadSegment(directory, kTypeInfoSegment, "type-info");
    names_ = ReadSegment(directory, kNameSegment, "name");
    // Table entries are relative to the type-info segment. Checking here that whole records fit
    // keeps the later field reads inside it.
    for (std::size_t i = 0; i < typeInfoCount_; ++i) {
        std::size_t record = ReadWord(typeInfoTable_ + 4 * i);
        if (!Fits(record, kRecordSize, typeInfos_.length)) {
            throw FormatError("type info " + std::to_string(i) +
                              " lies outside the type-info segment");
        }
    }
}

std::vector<TypeInfoRecord> TypeLibraryImage::TypeInfos() const {
    std::vector<TypeInfoRecord> records;
    records.reserve(typeInfoCount_);
    for (std::size_t i = 0; i < typeInfoCount_; ++i) {
        std::size_t offset = typeInfos_.offset + ReadWord(typeInfoTable_ + 4 * i);
        records.push_back({offset, ReadWord(offset + kRecordKind) & kKindMask,
                           ReadName(ReadWord(offset + kRecordName))});
    }
    return records;
}

std::uint32_t TypeLibraryImage::TypeFlags(const TypeInfoRecord& record) const {
    return ReadWord(record.offset + kRecordFlags);
}

// Replaces the whole word, so to add a flag pass the old flags combined with the new one.
void TypeLibraryImage::SetTypeFlags(const TypeInfoRecord& record, std::uint32_t flags) {
    WriteWord(record.offset + kRecordFlags, flags);
}

std::uint32_t TypeLibraryImage::ReadWord(std::size_t offset) const {
    if (!Fits(offset, 4, bytes_.size())) {
        throw FormatError("the file ends before offset " + std::to_string(offset + 4));
    }
    return static_cast<std::uint32_t>(bytes_[offset]) |
           static_cast<std::uint32_t>(bytes_[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes_[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes_[offset + 3]) << 24;
}

void TypeLibraryImage::WriteWord(std::size_t offset, std::uint32_t value) {
    if (!Fits(offset, 4, bytes_.size())) {
        throw FormatError("the file ends before offset " + std::to_string(offset + 4));
    }
    for (std::size_t i = 0; i < 4; ++i) {
        bytes_[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

TypeLibraryImage::Segment TypeLibraryImage::ReadSegment(std::size_t directory, std::size_t index,
                                                        const char* what) const {
    std::size_t entry = directory + index * kDirectoryEntrySize;
    if (ReadWord(entry + kEntryMarker) != kDirectoryMarker) {
        throw FormatError("no segment directory where the header places it");
    }
    Segment segment{ReadWord(entry), ReadWord(entry + kEntryLength)};
    // This must precede the bounds check, which the offset of an absent segment would fail. With
    // length 0, any later lookup in the segment is refused.
    if (segment.length == 0) {
        return {0, 0};  // an absent segment has offset -1
    }
    if (!Fits(segment.offset, segment.length, bytes_.size())) {
        throw FormatError(std::string("the ") + what + " segment lies outside the file");
    }
    return segment;
}

std::string TypeLibraryImage::ReadName(std::uint32_t nameOffset) const {
    if (!Fits(nameOffset, kNameCharacters, names_.length)) {
        throw FormatError("a type info's name lies outside the name segment");
    }
    std::size_t entry = names_.offset + nameOffset;
    // Only the low byte is the length, so a name has at most 255 characters; the other bits must
    // be masked off.
    std::size_t length = ReadWord(entry + kNameLengthWord) & kNameLengthMask;
    if (!Fits(nameOffset + kNameCharacters, length, names_.length)) {
        throw FormatError("a type info's name lies outside the name segment");
    }
    auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(entry + kNameCharacters);
    return std::string(first, first + static_cast<std::ptrdiff_t>(length));
}

}  // namespace typelib
