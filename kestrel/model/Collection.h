#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "kestrel/model/ValueList.h"

namespace kestrel {

// The library's in-memory ValueList.
class Collection final : public ValueList {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::Collection;
    }
    Collection() noexcept : ValueList(Kind::Collection) {}
    explicit Collection(ValueVector&& items) noexcept
        : ValueList(Kind::Collection), items_(std::move(items)) {}
    explicit Collection(const ValueVector& items) : ValueList(Kind::Collection), items_(items) {}
    // The items of a plain vector (a template, so that a braced list means the one above).
    template <class Vector>
    requires std::same_as<std::remove_cvref_t<Vector>, std::vector<Value>>
    explicit Collection(Vector&& items)
        : ValueList(Kind::Collection), items_(ToValueVector(std::forward<Vector>(items))) {}

    std::int32_t Count() const override;
    // Outside 1..Count raises InvalidCallError, like the platform's collection.
    Value Item(std::int32_t oneBased) const override;
    void Add(Value item) override;
    const ValueVector* Stored() const noexcept override { return &items_; }
    const ValueVector& Items() const noexcept { return items_; }
    void Remove(std::int32_t oneBased);

  private:
    ValueVector items_;
};

Ref<Collection> NewCollection();

}  // namespace kestrel
