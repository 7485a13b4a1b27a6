#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace kestrel {

// A stack of plain items kept in fixed chunks. Growing it never copies what it holds nor holds
// an old block beside a new one, so its peak is what it holds; nothing is allocated until the
// first push.
template <class T, std::size_t kChunk = 256>
class ChunkedStack {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

  public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& back() { return At(size_ - 1); }
    void pop_back() { --size_; }
    void push_back(const T& item) {
        if (size_ == chunks_.size() * kChunk) {
            chunks_.push_back(std::make_unique_for_overwrite<T[]>(kChunk));
        }
        At(size_++) = item;
    }
    // Reverses the items from `first` to the top.
    void ReverseFrom(std::size_t first) {
        for (std::size_t low = first, high = size_; low + 1 < high; ++low, --high) {
            std::swap(At(low), At(high - 1));
        }
    }

  private:
    T& At(std::size_t index) { return chunks_[index / kChunk][index % kChunk]; }

    std::vector<std::unique_ptr<T[]>> chunks_;
    std::size_t size_ = 0;
};

}  // namespace kestrel
