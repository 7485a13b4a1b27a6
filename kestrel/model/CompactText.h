#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "kestrel/model/SharedText.h"
#include "kestrel/model/ShortCopy.h"

namespace kestrel {

// A name, alias or other text an element keeps. Most are a few characters ("o", "Id", "Orders"):
// up to seven are kept in the object itself, so that making one allocates nothing; a longer one
// is a shared text.
class CompactText {
  public:
    CompactText() noexcept { bytes_[kTag] = 0; }
    CompactText(std::u16string_view text) {
        if (text.size() <= kShort) {
            ShortCopy(reinterpret_cast<char16_t*>(bytes_), text.data(), text.size());
            bytes_[kTag] = static_cast<unsigned char>(text.size());
        } else {
            new (bytes_) SharedText(text);
            bytes_[kTag] = kLong;
        }
    }
    CompactText(const char16_t* text) : CompactText(std::u16string_view(text ? text : u"")) {}
    CompactText(const CompactText& other) noexcept {
        if (other.IsLong()) {
            new (bytes_) SharedText(other.Long());
        } else {
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        }
        bytes_[kTag] = other.bytes_[kTag];
    }
    // A long text's reference moves with it; the moved-from text is empty.
    CompactText(CompactText&& other) noexcept {
        if (other.IsLong()) {
            new (bytes_) SharedText(std::move(other.Long()));
            other.Long().~SharedText();
        } else {
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        }
        bytes_[kTag] = other.bytes_[kTag];
        other.bytes_[kTag] = 0;
    }
    CompactText& operator=(CompactText&& other) noexcept {
        if (this != &other) {
            this->~CompactText();
            new (this) CompactText(std::move(other));
        }
        return *this;
    }
    CompactText& operator=(const CompactText& other) noexcept {
        if (this != &other) {
            this->~CompactText();
            new (this) CompactText(other);
        }
        return *this;
    }
    ~CompactText() {
        if (IsLong()) {
            Long().~SharedText();
        }
    }

    std::u16string_view View() const noexcept {
        if (IsLong()) {
            return Long().View();
        }
        return {reinterpret_cast<const char16_t*>(bytes_), bytes_[kTag]};
    }
    operator std::u16string_view() const noexcept { return View(); }
    bool empty() const noexcept { return bytes_[kTag] == 0; }
    std::size_t size() const noexcept { return IsLong() ? Long().size() : bytes_[kTag]; }
    // Writes the text at `to` and returns where it ends. A short text is moved in one piece of
    // 16 bytes, so `to` must have room for 8 characters however short the text is.
    char16_t* CopyTo(char16_t* to) const noexcept {
        if (IsLong()) {
            const std::u16string_view text = Long().View();
            ShortCopy(to, text.data(), text.size());
            return to + text.size();
        }
        std::memcpy(to, bytes_, sizeof bytes_);
        return to + bytes_[kTag];
    }
    // How many characters past its end CopyTo may write.
    static constexpr std::size_t kOverwrite = 8;

  private:
    static constexpr std::size_t kShort = 7;
    static constexpr std::size_t kTag = 15;  // the length of a short name, or kLong
    static constexpr unsigned char kLong = 0xFF;

    bool IsLong() const noexcept { return bytes_[kTag] == kLong; }
    const SharedText& Long() const noexcept {
        return *std::launder(reinterpret_cast<const SharedText*>(bytes_));
    }
    SharedText& Long() noexcept { return *std::launder(reinterpret_cast<SharedText*>(bytes_)); }

    alignas(SharedText) alignas(char16_t) unsigned char bytes_[16];
};

}  // namespace kestrel
