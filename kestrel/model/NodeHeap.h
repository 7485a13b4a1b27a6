#pragma once

#include <cstddef>

namespace kestrel::NodeHeap {

// The memory of the library's small objects and texts: blocks a thread freed wait in free lists
// of their size, so that the next statement the thread builds takes them back in a few
// instructions instead of a trip through the system heap. Blocks may be freed on any thread.
// Each thread keeps a bounded amount; the rest goes back to the system heap at once.
void* Allocate(std::size_t size);
void Free(void* memory, std::size_t size) noexcept;

// Gives the calling thread's spare blocks back to the system heap: for a thread that is about to
// end where the platform runs no thread-exit code of the library's.
void ReleaseThreadCache() noexcept;

}  // namespace kestrel::NodeHeap
