#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <utility>

namespace kestrel {

// A counted reference to an object that keeps its own count (AddRef and Release, as the
// platform's objects do): one pointer, no control block. Copying shares the object; the last
// Release frees it.
template <class T>
class Ref {
  public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    // Takes a new reference to `object`.
    explicit Ref(T* object) noexcept : object_(object) {
        if (object_ != nullptr) {
            object_->AddRef();
        }
    }
    Ref(const Ref& other) noexcept : Ref(other.object_) {}
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <class U>
    requires std::convertible_to<U*, T*> Ref(const Ref<U>& other)
    noexcept : Ref(other.get()) {}
    template <class U>
    requires std::convertible_to<U*, T*> Ref(Ref<U>&& other)
    noexcept : object_(other.Leak()) {}
    ~Ref() {
        if (object_ != nullptr) {
            object_->Release();
        }
    }
    Ref& operator=(Ref other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    // Takes over a reference the caller already owns (a newly made object starts with one).
    static Ref Adopt(T* object) noexcept {
        Ref ref;
        ref.object_ = object;
        return ref;
    }
    // Gives up the reference without releasing it.
    T* Leak() noexcept { return std::exchange(object_, nullptr); }

    T* get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    void reset() noexcept { Ref().swap(*this); }
    void swap(Ref& other) noexcept { std::swap(object_, other.object_); }

    template <class U>
    bool operator==(const Ref<U>& other) const noexcept {
        return object_ == other.get();
    }
    bool operator==(std::nullptr_t) const noexcept { return object_ == nullptr; }

  private:
    T* object_ = nullptr;
};

// A new object, owned by the one reference returned.
template <class T, class... Arguments>
Ref<T> MakeRef(Arguments&&... arguments) {
    return Ref<T>::Adopt(new T(std::forward<Arguments>(arguments)...));
}

// A reference to the same object as another type, for a caller that knows the object's type.
template <class T, class U>
Ref<T> StaticRef(Ref<U> other) noexcept {
    return Ref<T>::Adopt(static_cast<T*>(other.Leak()));
}

}  // namespace kestrel

template <class T>
struct std::hash<kestrel::Ref<T>> {
    std::size_t operator()(const kestrel::Ref<T>& ref) const noexcept {
        return std::hash<T*>()(ref.get());
    }
};
