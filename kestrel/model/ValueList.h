#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/model/Object.h"
#include "kestrel/model/Value.h"
#include "kestrel/model/ValueVector.h"

namespace kestrel {

// The platform's ordered collection: positions count from 1, object items are shared, never
// copied. The library's own is Collection; a client's collection reaches the library through an
// adapter of the automation layer.
class ValueList : public Object {
  public:
    virtual std::int32_t Count() const = 0;
    virtual Value Item(std::int32_t oneBased) const = 0;
    virtual void Add(Value item) = 0;

    // The items where the list keeps them in memory, in order, so that a reader can look at them
    // without a copy; null for a list that has to be asked item by item.
    virtual const ValueVector* Stored() const noexcept { return nullptr; }

    Text TypeName() const override { return u"Collection"; }

  protected:
    ValueList() noexcept = default;
    explicit ValueList(Kind kind) noexcept : Object(kind) {}
};

template <>
struct InterfaceOf<ValueList> {
    static constexpr Interface value = Interface::ValueList;
};

}  // namespace kestrel
