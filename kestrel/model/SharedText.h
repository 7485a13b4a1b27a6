#pragma once

#include <cstdint>
#include <string_view>

#include "kestrel/model/ReferenceCounting.h"
#include "kestrel/model/Text.h"

namespace kestrel {

// A text that is made once and never changed: a name, an alias, a string value. Copies share one
// counted block, so a copy costs an increment; the empty text holds no block at all.
class SharedText {
  public:
    SharedText() noexcept = default;
    SharedText(std::u16string_view text);
    SharedText(const char16_t* text) : SharedText(std::u16string_view(text ? text : u"")) {}
    SharedText(const Text& text) : SharedText(std::u16string_view(text)) {}
    SharedText(const SharedText& other) noexcept : block_(other.block_) {
        if (block_ != nullptr) {
            block_->AddRef();
        }
    }
    SharedText(SharedText&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    SharedText& operator=(SharedText other) noexcept {
        std::swap(block_, other.block_);
        return *this;
    }
    ~SharedText() {
        if (block_ != nullptr) {
            Release();
        }
    }

    std::u16string_view View() const noexcept {
        return block_ == nullptr ? std::u16string_view()
                                 : std::u16string_view(Characters(block_), block_->size);
    }
    operator std::u16string_view() const noexcept { return View(); }
    bool empty() const noexcept { return block_ == nullptr; }
    std::size_t size() const noexcept { return block_ == nullptr ? 0 : block_->size; }

  private:
    // The characters follow the block in the same allocation.
    struct Block : ReferenceCounting {
        explicit Block(std::uint32_t characters) noexcept : size(characters) {}
        // Whether the last copy let go of it.
        bool LetGo() const noexcept { return DropReference(); }

        const std::uint32_t size;
    };
    static const char16_t* Characters(const Block* block) noexcept {
        return reinterpret_cast<const char16_t*>(block + 1);
    }
    void Release() noexcept;

    Block* block_ = nullptr;
};

}  // namespace kestrel
