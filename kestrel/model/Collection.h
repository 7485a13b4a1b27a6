#pragma once

#include <concepts>
#include <cstdint>
#include <vector>

#include "kestrel/model/ValueList.h"

namespace kestrel {

// The library's in-memory ValueList.
class Collection final : public ValueList {
  public:
    Collection() noexcept : ValueList(Kind::Collection) {}
    explicit Collection(ValueVector items) noexcept
        : ValueList(Kind::Collection), items_(std::move(items)) {}
    template <class Vector>
    requires std::same_as<Vector, std::vector<Value>>
    explicit Collection(const Vector& items)
        : ValueList(Kind::Collection), items_(items.begin(), items.end()) {}

    std::int32_t Count() const override;
    // Outside 1..Count raises InvalidCallError, like the platform's collection.
    Value Item(std::int32_t oneBased) const override;
    void Add(Value item) override;
    const ValueVector* Stored() const noexcept override { return &items_; }
    void Remove(std::int32_t oneBased);

  private:
    ValueVector items_;
};

Ref<Collection> NewCollection();

}  // namespace kestrel
