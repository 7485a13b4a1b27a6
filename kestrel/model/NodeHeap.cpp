#include "kestrel/model/NodeHeap.h"

#include <new>

namespace kestrel::NodeHeap {
namespace detail {

thread_local constinit ThreadCache cache{};

namespace {

#if !defined(_WIN32)
struct ReleaseAtThreadExit {
    ~ReleaseAtThreadExit() { ReleaseThreadCache(); }
};
#endif

void Keep(FreeBlock* block, std::size_t sizeClass) noexcept {
    block->next = cache.lists[sizeClass];
    cache.lists[sizeClass] = block;
    cache.kept += (sizeClass + 1) * kGrain;
}

}  // namespace

void* AllocateElsewhere(std::size_t size) {
    const std::size_t sizeClass = ClassOf(size);
    if (sizeClass >= kClasses) {
        return ::operator new(size);
    }
    return ::operator new((sizeClass + 1) * kGrain);
}

void FreeElsewhere(void* memory, std::size_t size) noexcept {
    const std::size_t sizeClass = ClassOf(size);
    if (sizeClass >= kClasses || cache.kept >= kMostKept) {
        ::operator delete(memory);
        return;
    }
    if (cache.kept == 0) {
        // The thread's first block kept (or first since its cache was emptied): arranges the
        // release at its exit.
#if !defined(_WIN32)
        thread_local ReleaseAtThreadExit releaseAtThreadExit;
        static_cast<void>(releaseAtThreadExit);
#endif
        cache.kept = 1;
    }
    Keep(static_cast<FreeBlock*>(memory), sizeClass);
}

}  // namespace detail

void ReleaseThreadCache() noexcept {
    using namespace detail;
    for (FreeBlock*& list : cache.lists) {
        while (FreeBlock* block = list) {
            list = block->next;
            ::operator delete(block);
        }
    }
    cache.kept = 0;
}

}  // namespace kestrel::NodeHeap
