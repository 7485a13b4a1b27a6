#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace kestrel {

// A stack of plain items kept in large chunks. Growing it never copies what it holds (but for
// the first few items, once) nor holds an old block beside a new one, so its peak is what it
// holds. Nothing is allocated until the first push, and a small first block serves a stack that
// stays small. A chunk left empty goes back at once, but for one kept for the next push: a deep
// tree's pending work leaves the rendering's peak as the text it stood for is written.
template <class T, std::size_t kFirst = 256, std::size_t kChunk = 16384>
class ChunkedStack {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    static_assert(kFirst <= kChunk);

  public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& back() { return At(size_ - 1); }
    void pop_back() {
        --size_;
        if (size_ % kChunk == 0 && chunks_.size() > size_ / kChunk + 1) {
            chunks_.pop_back();
            capacity_ -= kChunk;
        }
    }
    void push_back(const T& item) {
        if (size_ == capacity_) {
            Grow();
        }
        At(size_++) = item;
    }
    // Reverses the items from `first` to the top.
    void ReverseFrom(std::size_t first) {
        if (first + 1 >= size_) {
            return;
        }
        if (first / kChunk == (size_ - 1) / kChunk) {
            // The common case, a step's few pieces: one run within one chunk.
            T* low = &At(first);
            std::reverse(low, low + (size_ - first));
            return;
        }
        for (std::size_t low = first, high = size_; low + 1 < high; ++low, --high) {
            std::swap(At(low), At(high - 1));
        }
    }

  private:
    T& At(std::size_t index) { return chunks_[index / kChunk][index % kChunk]; }

    void Grow() {
        if (chunks_.empty()) {
            chunks_.push_back(std::make_unique_for_overwrite<T[]>(kFirst));
            capacity_ = kFirst;
            return;
        }
        auto chunk = std::make_unique_for_overwrite<T[]>(kChunk);
        if (capacity_ < kChunk) {
            // The first block, full: its items move into a whole chunk.
            std::copy(chunks_[0].get(), chunks_[0].get() + size_, chunk.get());
            chunks_[0] = std::move(chunk);
            capacity_ = kChunk;
            return;
        }
        chunks_.push_back(std::move(chunk));
        capacity_ = chunks_.size() * kChunk;
    }

    std::vector<std::unique_ptr<T[]>> chunks_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace kestrel
