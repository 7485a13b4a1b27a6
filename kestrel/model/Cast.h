#pragma once

#include <cassert>

#include "kestrel/model/Object.h"

namespace kestrel {

// Whether `object` is one of the library's T, by T's own test of its kind (T::classof).
template <class T>
bool Is(const Object& object) noexcept {
    return T::classof(object);
}
template <class T>
bool Is(const Object* object) noexcept {
    return object != nullptr && T::classof(*object);
}

// `object` as the T a test of its kind found it to be. Debug builds check that it is one: a
// cast to the wrong class reads another class's members as its own.
template <class T>
const T& Cast(const Object& object) noexcept {
    assert(T::classof(object) && "cast to a class the object is not");
    return static_cast<const T&>(object);
}
template <class T>
T& Cast(Object& object) noexcept {
    assert(T::classof(object) && "cast to a class the object is not");
    return static_cast<T&>(object);
}
template <class T>
const T* Cast(const Object* object) noexcept {
    assert(object != nullptr && T::classof(*object) && "cast to a class the object is not");
    return static_cast<const T*>(object);
}
template <class T>
T* Cast(Object* object) noexcept {
    assert(object != nullptr && T::classof(*object) && "cast to a class the object is not");
    return static_cast<T*>(object);
}

}  // namespace kestrel
