#include "kestrel/model/ValueArray.h"

#include <algorithm>
#include <stdexcept>

namespace kestrel {

ValueArray::ValueArray(std::initializer_list<Value> elements)
    : first_{0, static_cast<std::uint32_t>(elements.size())}, elements_(elements) {}

ValueArray::ValueArray(ValueVector elements, Text elementTypeName, std::int32_t lowerBound)
    : elementTypeName_(elementTypeName == kVariant ? CompactText() : CompactText(elementTypeName)),
      variant_(elementTypeName == kVariant),
      first_{lowerBound, static_cast<std::uint32_t>(elements.size())},
      elements_(std::move(elements)) {}

ValueArray::ValueArray(Text elementTypeName, std::vector<ArrayBound> bounds, ValueVector elements)
    : elementTypeName_(elementTypeName == kVariant ? CompactText() : CompactText(elementTypeName)),
      variant_(elementTypeName == kVariant),
      elements_(std::move(elements)) {
    if (bounds.empty()) {
        throw std::invalid_argument("an array has at least one dimension");
    }
    // Capped just past the element count so the product cannot wrap, yet never capped before an
    // empty dimension, which makes the whole array empty (a 2-by-0 array has no elements).
    const unsigned long long cap = elements_.size() + 1ULL;
    unsigned long long total = 1;
    for (const ArrayBound& bound : bounds) {
        total = std::min(total * bound.count, cap);
    }
    if (total != elements_.size()) {
        throw std::invalid_argument("array bounds do not match the number of elements");
    }
    first_ = bounds.front();
    if (bounds.size() > 1) {
        more_ = std::move(bounds);
    }
}

}  // namespace kestrel
