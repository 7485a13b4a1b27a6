#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

#include "kestrel/model/NodeHeap.h"
#include "kestrel/model/Value.h"

namespace kestrel {

// Storage from the node memory. The lists of a statement (a select list, an IN list) come and go
// with its nodes, so their blocks take the same per-thread free lists instead of a trip through
// the system heap each.
template <class T>
struct NodeAllocator {
    using value_type = T;

    NodeAllocator() noexcept = default;
    template <class U>
    NodeAllocator(const NodeAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        return static_cast<T*>(NodeHeap::Allocate(count * sizeof(T)));
    }
    void deallocate(T* memory, std::size_t count) noexcept {
        NodeHeap::Free(memory, count * sizeof(T));
    }

    template <class U>
    bool operator==(const NodeAllocator<U>&) const noexcept {
        return true;
    }
};

// The items of a library list and the elements of an array.
using ValueVector = std::vector<Value, NodeAllocator<Value>>;

// A plain vector's values as a ValueVector: moved when the caller gives the vector up.
inline ValueVector ToValueVector(std::vector<Value>&& values) {
    return ValueVector(std::make_move_iterator(values.begin()),
                       std::make_move_iterator(values.end()));
}
inline ValueVector ToValueVector(const std::vector<Value>& values) {
    return ValueVector(values.begin(), values.end());
}

}  // namespace kestrel
