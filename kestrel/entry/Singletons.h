#pragma once

#include "kestrel/entry/SQLStatic.h"
#include "kestrel/model/Object.h"

namespace kestrel {

// The library's application object, whose members a client sees as global names.
class Singletons final : public Object {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::Singletons;
    }
    Singletons() noexcept : Object(Kind::Singletons) {}

    // The calling thread's SQLStatic: the same object for the whole life of the thread.
    Ref<SQLStatic> SQL();
};

}  // namespace kestrel
