#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

namespace kestrel {

// A stack of plain items whose first N live inside the object itself, so a short rendering
// allocates nothing for its bookkeeping; a longer one doubles a heap block as it grows.
template <class T, std::size_t N>
class SmallStack {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

  public:
    SmallStack() = default;
    SmallStack(const SmallStack&) = delete;
    SmallStack& operator=(const SmallStack&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    T& operator[](std::size_t index) { return data_[index]; }
    T& back() { return data_[size_ - 1]; }
    void pop_back() { --size_; }
    void push_back(const T& item) {
        if (size_ == capacity_) {
            Grow();
        }
        data_[size_++] = item;
    }

  private:
    void Grow() {
        const std::size_t capacity = capacity_ * 2;
        std::unique_ptr<T[]> block(new T[capacity]);
        std::memcpy(static_cast<void*>(block.get()), data_, size_ * sizeof(T));
        heap_ = std::move(block);
        data_ = heap_.get();
        capacity_ = capacity;
    }

    T near_[N];
    T* data_ = near_;
    std::size_t size_ = 0;
    std::size_t capacity_ = N;
    std::unique_ptr<T[]> heap_;
};

}  // namespace kestrel
