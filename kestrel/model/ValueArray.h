#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "kestrel/model/CompactText.h"
#include "kestrel/model/Text.h"
#include "kestrel/model/Value.h"
#include "kestrel/model/ValueVector.h"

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
    explicit ValueArray(ValueVector elements, Text elementTypeName = u"Variant",
                        std::int32_t lowerBound = 0);
    // The same from a plain vector (a template, so that a braced list means the one above).
    template <class Vector>
    requires std::same_as<std::remove_cvref_t<Vector>, std::vector<Value>>
    explicit ValueArray(Vector&& elements, Text elementTypeName = u"Variant",
                        std::int32_t lowerBound = 0)
        : ValueArray(ToValueVector(std::forward<Vector>(elements)), std::move(elementTypeName),
                     lowerBound) {}
    // Any shape. The elements are in storage order, the first index varying fastest; their number
    // must be the product of the counts.
    ValueArray(Text elementTypeName, std::vector<ArrayBound> bounds, ValueVector elements);
    template <class Vector>
    requires std::same_as<std::remove_cvref_t<Vector>, std::vector<Value>> ValueArray(
        Text elementTypeName, std::vector<ArrayBound> bounds, Vector&& elements)
        : ValueArray(std::move(elementTypeName), std::move(bounds),
                     ToValueVector(std::forward<Vector>(elements))) {}

    std::u16string_view ElementTypeName() const {
        return variant_ ? kVariant : elementTypeName_.View();
    }
    // An array of Variant, the kind that argument lists take; decided once, when it is made.
    bool IsVariantArray() const { return variant_; }
    // One bound per dimension, the first dimension first.
    std::span<const ArrayBound> Bounds() const {
        return more_.empty() ? std::span<const ArrayBound>(&first_, 1) : more_;
    }
    const ValueVector& Elements() const& { return elements_; }
    // The elements themselves, taken from an array that is about to go.
    ValueVector Elements() && { return std::move(elements_); }

  private:
    // Its length is known when compiled, rather than counted afresh for every array.
    static constexpr std::u16string_view kVariant = u"Variant";

    CompactText elementTypeName_;  // when it is not Variant: most arrays are argument lists
    bool variant_ = true;
    ArrayBound first_;
    std::vector<ArrayBound> more_;  // every bound, when there is more than one dimension
    ValueVector elements_;
};

}  // namespace kestrel
