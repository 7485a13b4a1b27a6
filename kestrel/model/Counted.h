#pragma once

#include <utility>

#include "kestrel/model/Ref.h"
#include "kestrel/model/ReferenceCounting.h"

namespace kestrel {

// A value that never changes once made, shared by counting (a Value's decimal or array).
template <class T>
class Counted : private ReferenceCounting {
  public:
    template <class... Arguments>
    static Ref<const Counted> Make(Arguments&&... arguments) {
        return Ref<const Counted>::Adopt(new Counted(std::forward<Arguments>(arguments)...));
    }

    const T& Get() const noexcept { return value_; }

    using ReferenceCounting::AddRef;
    void Release() const noexcept {
        if (DropReference()) {
            delete this;
        }
    }

  private:
    template <class... Arguments>
    explicit Counted(Arguments&&... arguments) : value_(std::forward<Arguments>(arguments)...) {}

    const T value_;
};

}  // namespace kestrel
