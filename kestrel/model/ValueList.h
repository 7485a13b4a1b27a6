#pragma once

#include <cstdint>

#include "kestrel/model/Object.h"
#include "kestrel/model/Value.h"

namespace kestrel {

// The platform's ordered collection: positions count from 1, object items are shared, never
// copied. The library's own is Collection; a client's collection reaches the library through an
// adapter of the automation layer.
class ValueList : public virtual Object {
  public:
    virtual std::int32_t Count() const = 0;
    virtual Value Item(std::int32_t oneBased) const = 0;
    virtual void Add(Value item) = 0;

    Text TypeName() const override { return u"Collection"; }
};

}  // namespace kestrel
