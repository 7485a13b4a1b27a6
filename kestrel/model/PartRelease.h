#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "kestrel/model/Object.h"

namespace kestrel {

// The references a dying object hands over, so that long chains are let go of in a loop instead
// of one nested destructor per link. A reference that is not the last one is dropped at once:
// its object lives on elsewhere. The first few wait without any allocation.
class ObjectParts {
  public:
    ObjectParts() {}
    ObjectParts(const ObjectParts&) = delete;
    ObjectParts& operator=(const ObjectParts&) = delete;
    ~ObjectParts() {
        while (few_ > 0) {
            near_[--few_].part.~shared_ptr();
        }
    }

    // Takes the reference out of `part`. Typed, so that a shared reference is dropped before it
    // is converted to the virtual base.
    template <class T>
    void Add(std::shared_ptr<T>&& part) noexcept {
        if (part.use_count() == 1) {
            Keep(std::move(part));
        } else {
            part.reset();
        }
    }
    bool Empty() const { return few_ == 0 && more_.empty(); }
    std::shared_ptr<Object> Take() {
        if (!more_.empty()) {
            std::shared_ptr<Object> part = std::move(more_.back());
            more_.pop_back();
            return part;
        }
        Slot& slot = near_[--few_];
        std::shared_ptr<Object> part = std::move(slot.part);
        slot.part.~shared_ptr();
        return part;
    }

  private:
    void Keep(std::shared_ptr<Object>&& part) noexcept {
        if (few_ < kNear) {
            new (&near_[few_++].part) std::shared_ptr<Object>(std::move(part));
        } else {
            KeepMore(std::move(part));
        }
    }
    // Out of line, so that keeping one of the first few stays a few instructions.
    void KeepMore(std::shared_ptr<Object>&& part) noexcept;

    static constexpr std::size_t kNear = 8;
    // Left unconstructed until used, so that an object with nothing to hand over pays nothing.
    union Slot {
        Slot() {}
        ~Slot() {}
        std::shared_ptr<Object> part;
    };
    Slot near_[kNear];
    std::size_t few_ = 0;
    std::vector<std::shared_ptr<Object>> more_;
};

// Releases the given references in a loop: an object that loses its last reference here hands
// its own parts over first, so a chain of any length is destroyed without nested destructors.
void ReleaseParts(ObjectParts& parts) noexcept;

// True for a class that holds references to other objects: one that hands them over itself.
template <class T>
inline constexpr bool kHoldsParts =
    !std::is_same_v<decltype(&T::DetachParts), void (Object::*)(ObjectParts&)>;

// Hands the object's parts over, destroys it, then releases the parts in a loop. An object that
// holds no references has nothing to hand over and is simply destroyed.
template <class T>
void DestroyHandingOverParts(T* object) noexcept {
    if constexpr (kHoldsParts<T>) {
        ObjectParts parts;
        object->T::DetachParts(parts);
        object->~T();
        if (!parts.Empty()) {
            ReleaseParts(parts);
        }
    } else {
        object->~T();
    }
}

// The allocator of every object the library makes: plain memory, but its objects are destroyed
// through DestroyHandingOverParts, so no class can forget the loop release.
template <class T>
struct PartReleasingAllocator {
    using value_type = T;
    PartReleasingAllocator() = default;
    template <class U>
    PartReleasingAllocator(const PartReleasingAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) { return std::allocator<T>().allocate(count); }
    void deallocate(T* memory, std::size_t count) noexcept {
        std::allocator<T>().deallocate(memory, count);
    }
    template <class U>
    void destroy(U* object) noexcept {
        DestroyHandingOverParts(object);
    }
    template <class U>
    bool operator==(const PartReleasingAllocator<U>&) const noexcept {
        return true;
    }
};

// Makes an object of the library: one allocation, released through its parts.
template <class T, class... Arguments>
std::shared_ptr<T> MakeObject(Arguments&&... arguments) {
    return std::allocate_shared<T>(PartReleasingAllocator<T>(),
                                   std::forward<Arguments>(arguments)...);
}

// For the destructor of a class that clients may also make themselves: hands its parts over and
// releases them in a loop. Finds nothing left when the object was made by MakeObject.
template <class T>
void ReleaseOwnParts(T& self) noexcept {
    ObjectParts parts;
    self.T::DetachParts(parts);
    if (!parts.Empty()) {
        ReleaseParts(parts);
    }
}

}  // namespace kestrel
