#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/model/ValueList.h"

namespace kestrel {

// The library's in-memory ValueList.
class Collection final : public ValueList {
  public:
    Collection() noexcept : ValueList(Kind::Collection) {}
    explicit Collection(std::vector<Value> items) noexcept
        : ValueList(Kind::Collection), items_(std::move(items)) {}

    std::int32_t Count() const override;
    // Outside 1..Count raises InvalidCallError, like the platform's collection.
    Value Item(std::int32_t oneBased) const override;
    void Add(Value item) override;
    const std::vector<Value>* Stored() const noexcept override { return &items_; }
    void Remove(std::int32_t oneBased);

  private:
    std::vector<Value> items_;
};

Ref<Collection> NewCollection();

}  // namespace kestrel
