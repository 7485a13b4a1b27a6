#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "kestrel/model/Text.h"
#include "kestrel/model/Value.h"

namespace kestrel {

// One dimension of an array: its lower bound and how many elements it spans.
struct ArrayBound {
    std::int32_t lowerBound = 0;
    std::uint32_t count = 0;
};

// An array of Values with any lower bounds and any number of dimensions. Its element type name
// says what the client declared ("Variant" for an array of Values, "String", "Long", ...), even
// though each element is held as a Value.
class ValueArray {
  public:
    // An empty one-dimensional array of Variant, lower bound 0.
    ValueArray() = default;
    // A one-dimensional array of Variant, lower bound 0: the form of a variable argument list.
    ValueArray(std::initializer_list<Value> elements);
    explicit ValueArray(std::vector<Value> elements, Text elementTypeName = u"Variant",
                        std::int32_t lowerBound = 0);
    // Any shape. The elements are in storage order, the first index varying fastest; their number
    // must be the product of the counts.
    ValueArray(Text elementTypeName, std::vector<ArrayBound> bounds, std::vector<Value> elements);

    const Text& ElementTypeName() const { return elementTypeName_; }
    // An array of Variant, the kind that argument lists take; decided once, when it is made.
    bool IsVariantArray() const { return variant_; }
    // One bound per dimension, the first dimension first.
    std::span<const ArrayBound> Bounds() const {
        return more_.empty() ? std::span<const ArrayBound>(&first_, 1) : more_;
    }
    const std::vector<Value>& Elements() const& { return elements_; }
    // The elements themselves, taken from an array that is about to go.
    std::vector<Value> Elements() && { return std::move(elements_); }

  private:
    // Its length is known when compiled, rather than counted afresh for every array.
    static constexpr std::u16string_view kVariant = u"Variant";

    Text elementTypeName_{kVariant};
    bool variant_ = true;
    ArrayBound first_;
    std::vector<ArrayBound> more_;  // every bound, when there is more than one dimension
    std::vector<Value> elements_;
};

}  // namespace kestrel
