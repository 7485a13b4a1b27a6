#include "kestrel/model/NodeHeap.h"

#include <new>

namespace kestrel::NodeHeap {
namespace {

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
// ReleaseThreadCache there, and by ReleaseAtThreadExit elsewhere.
struct ThreadCache {
    FreeBlock* lists[kClasses];
    std::size_t kept;
};
thread_local ThreadCache cache{};

std::size_t ClassOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}

#if !defined(_WIN32)
struct ReleaseAtThreadExit {
    ~ReleaseAtThreadExit() { ReleaseThreadCache(); }
};
#endif

[[gnu::noinline]] void Keep(FreeBlock* block, std::size_t sizeClass) noexcept {
#if !defined(_WIN32)
    thread_local ReleaseAtThreadExit releaseAtThreadExit;
    static_cast<void>(releaseAtThreadExit);
#endif
    block->next = cache.lists[sizeClass];
    cache.lists[sizeClass] = block;
    cache.kept += (sizeClass + 1) * kGrain;
}

}  // namespace

void* Allocate(std::size_t size) {
    const std::size_t sizeClass = ClassOf(size);
    if (sizeClass >= kClasses) {
        return ::operator new(size);
    }
    if (FreeBlock* block = cache.lists[sizeClass]) {
        cache.lists[sizeClass] = block->next;
        cache.kept -= (sizeClass + 1) * kGrain;
        return block;
    }
    return ::operator new((sizeClass + 1) * kGrain);
}

void Free(void* memory, std::size_t size) noexcept {
    const std::size_t sizeClass = ClassOf(size);
    if (sizeClass >= kClasses) {
        ::operator delete(memory);
        return;
    }
    if (cache.kept >= kMostKept) {
        ::operator delete(memory);
        return;
    }
    auto* block = static_cast<FreeBlock*>(memory);
    if (cache.lists[sizeClass] == nullptr && cache.kept == 0) {
        Keep(block, sizeClass);  // the thread's first: arranges the release at its exit
        return;
    }
    block->next = cache.lists[sizeClass];
    cache.lists[sizeClass] = block;
    cache.kept += (sizeClass + 1) * kGrain;
}

void ReleaseThreadCache() noexcept {
    for (FreeBlock*& list : cache.lists) {
        while (FreeBlock* block = list) {
            list = block->next;
            ::operator delete(block);
        }
    }
    cache.kept = 0;
}

}  // namespace kestrel::NodeHeap
