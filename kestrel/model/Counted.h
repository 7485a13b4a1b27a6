#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "kestrel/model/Ref.h"

namespace kestrel {

// A value that never changes once made, shared by counting (a Value's decimal or array).
template <class T>
class Counted {
  public:
    template <class... Arguments>
    static Ref<const Counted> Make(Arguments&&... arguments) {
        return Ref<const Counted>::Adopt(new Counted(std::forward<Arguments>(arguments)...));
    }

    const T& Get() const noexcept { return value_; }

    void AddRef() const noexcept { references_.fetch_add(1, std::memory_order_relaxed); }
    void Release() const noexcept {
        if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete this;
        }
    }

  private:
    template <class... Arguments>
    explicit Counted(Arguments&&... arguments) : value_(std::forward<Arguments>(arguments)...) {}

    mutable std::atomic<std::uint32_t> references_{1};
    const T value_;
};

}  // namespace kestrel
