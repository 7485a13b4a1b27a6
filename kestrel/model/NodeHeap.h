#pragma once

#include <cstddef>

namespace kestrel::NodeHeap {

// The memory of the library's small objects and texts: blocks a thread freed wait in free lists
// of their size, so that the next statement the thread builds takes them back in a few
// instructions instead of a trip through the system heap. Blocks may be freed on any thread.
// Each thread keeps a bounded amount; the rest goes back to the system heap at once. Allocate
// and Free are inline below: a node made or freed costs a few instructions where the free list
// serves it.

// Gives the calling thread's spare blocks back to the system heap: for a thread that is about to
// end where the platform runs no thread-exit code of the library's.
void ReleaseThreadCache() noexcept;

namespace detail {

#if defined(__SANITIZE_ADDRESS__)
#define KESTREL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTREL_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(KESTREL_ADDRESS_SANITIZER)
// Under the address sanitizer every block goes back to the system heap at once, so that a use
// after free is still caught: a block kept for reuse would look alive to it.
constexpr std::size_t kMostKept = 0;
#else
constexpr std::size_t kMostKept = 256 * 1024;
#endif
constexpr std::size_t kGrain = 8;
constexpr std::size_t kClasses = 32;  // blocks of up to 256 bytes

struct FreeBlock {
    FreeBlock* next;
};

// Plain data only: in a Windows DLL a thread-local object with a destructor runs under the
// loader lock as the thread exits, which must not happen. The cache is emptied by
// ReleaseThreadCache there, and by a thread-exit hook that the first block kept arms elsewhere.
struct ThreadCache {
    FreeBlock* lists[kClasses];
    // The bytes kept, plus one once the exit hook is armed: it stays armed while the blocks are
    // taken back and given again, statement after statement.
    std::size_t kept;
};
extern thread_local constinit ThreadCache cache;

constexpr std::size_t ClassOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}

// What the inline paths leave: a large block, an empty list, the thread's first block kept, a
// full cache.
void* AllocateElsewhere(std::size_t size);
void FreeElsewhere(void* memory, std::size_t size) noexcept;

}  // namespace detail

inline void* Allocate(std::size_t size) {
    using namespace detail;
    const std::size_t sizeClass = ClassOf(size);
    if (sizeClass < kClasses) {
        if (FreeBlock* block = cache.lists[sizeClass]) {
            cache.lists[sizeClass] = block->next;
            cache.kept -= (sizeClass + 1) * kGrain;
            return block;
        }
    }
    return AllocateElsewhere(size);
}

inline void Free(void* memory, std::size_t size) noexcept {
    using namespace detail;
    const std::size_t sizeClass = ClassOf(size);
    if (sizeClass < kClasses && cache.kept != 0 && cache.kept < kMostKept) {
        auto* block = static_cast<FreeBlock*>(memory);
        block->next = cache.lists[sizeClass];
        cache.lists[sizeClass] = block;
        cache.kept += (sizeClass + 1) * kGrain;
        return;
    }
    FreeElsewhere(memory, size);
}

}  // namespace kestrel::NodeHeap
