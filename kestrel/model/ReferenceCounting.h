#pragma once

#include <atomic>
#include <cassert>
#include <cstdint>

namespace kestrel {

// The count of references that a shared object keeps of itself (a node, a Value's decimal or
// array, a shared text), made with one, its maker's. Ref holds one. The class that mixes it in
// says what letting go of the last one does.
class ReferenceCounting {
  public:
    ReferenceCounting(const ReferenceCounting&) = delete;
    ReferenceCounting& operator=(const ReferenceCounting&) = delete;

    void AddRef() const noexcept { references_.fetch_add(1, std::memory_order_relaxed); }

  protected:
    ReferenceCounting() noexcept = default;
    ~ReferenceCounting() = default;

    // Lets go of one reference: whether it was the last. One more than were taken would free the
    // object twice, or while a holder still reads it.
    [[nodiscard]] bool DropReference() const noexcept {
        const std::uint32_t before = references_.fetch_sub(1, std::memory_order_acq_rel);
        assert(before != 0 && "a reference was let go of that was never taken");
        return before == 1;
    }
    // Whether one holder alone has the object, so that nothing else meets it meanwhile.
    bool HeldOnce() const noexcept { return references_.load(std::memory_order_relaxed) == 1; }

  private:
    mutable std::atomic<std::uint32_t> references_{1};
};

}  // namespace kestrel
