#pragma once

#include <memory>

#include "kestrel/entry/SQLStatic.h"
#include "kestrel/model/Object.h"

namespace kestrel {

// The library's application object, whose members a client sees as global names.
class Singletons final : public virtual Object {
  public:
    Text TypeName() const override { return u"Singletons"; }

    // The calling thread's SQLStatic: the same object for the whole life of the thread.
    std::shared_ptr<SQLStatic> SQL();
};

}  // namespace kestrel
