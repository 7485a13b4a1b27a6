#include "kestrel/model/SharedText.h"

#include <new>

#include "kestrel/model/NodeHeap.h"
#include "kestrel/model/ShortCopy.h"

namespace kestrel {

namespace {

std::size_t BlockBytes(std::size_t characters) {
    return 8 + characters * sizeof(char16_t);
}

}  // namespace

static_assert(sizeof(ReferenceCounting) == 4 && alignof(char16_t) <= 4);

SharedText::SharedText(std::u16string_view text) {
    if (text.empty()) {
        return;
    }
    if (text.size() > UINT32_MAX / sizeof(char16_t) - 8) {
        throw std::bad_alloc();
    }
    static_assert(sizeof(Block) == 8);
    void* memory = NodeHeap::Allocate(BlockBytes(text.size()));
    block_ = new (memory) Block(static_cast<std::uint32_t>(text.size()));
    ShortCopy(reinterpret_cast<char16_t*>(block_ + 1), text.data(), text.size());
}

void SharedText::Release() noexcept {
    if (block_->LetGo()) {
        const std::size_t size = block_->size;
        block_->~Block();
        NodeHeap::Free(block_, BlockBytes(size));
    }
}

}  // namespace kestrel
