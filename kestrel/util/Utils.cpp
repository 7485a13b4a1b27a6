#include "kestrel/util/Utils.h"

#include "kestrel/model/Collection.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/ToText.h"
#include "kestrel/model/TypeName.h"

#include "kestrel/model/Joined.h"

namespace kestrel::Utils {

namespace {

bool IsValueList(const Value& value) {
    return Answers(value.ObjectPointer(), Interface::ValueList);
}

bool IsVariantArray(const Value& value) {
    return value.IsArray() && value.ArrayValue().IsVariantArray();
}

}  // namespace

Ref<ValueList> ToArgumentList(const Value& origList) {
    if (!IsVariantArray(origList)) {
        throw InvalidCallError(
            Joined({u"Invalid type passed for origList parameter. Expected a Variant(), but got ",
                    TypeName(origList)}));
    }
    const std::int32_t count = ArraySize(origList);
    if (count == 0) {
        return NewCollection();
    }
    const ValueArray& array = origList.ArrayValue();
    if (array.Elements().size() < static_cast<std::size_t>(count)) {
        // Only an array of more dimensions, one of them empty, gets here: it has no element at
        // the upper bound to look at.
        return ArrayToList(array);
    }
    // The element at the upper bound of the first dimension.
    const Value& last = array.Elements()[static_cast<std::size_t>(count) - 1];
    if (IsValueList(last)) {
        if (count > 1) {
            throw InvalidCallError(
                u"Invalid calling convention: the called method expects either an array of "
                u"arguments, or a single Collection containing the arguments, or a "
                u"single-element array containing a Variant().");
        }
        return As<ValueList>(last.ObjectValue());
    }
    if (count == 1 && IsVariantArray(last)) {
        return ArrayToList(last.ArrayValue());
    }
    return ArrayToList(array);
}

ValueVector ArgumentsOf(ValueArray&& arguments) {
    // The one element of the outer array is `arguments` itself: an array of Variant gives its
    // elements, any other array is the one item.
    if (arguments.IsVariantArray()) {
        return std::move(arguments).Elements();
    }
    ValueVector one;
    one.emplace_back(std::move(arguments));
    return one;
}

Ref<ValueList> ArrayToList(const ValueArray& array) {
    return MakeRef<Collection>(array.Elements());
}

std::int32_t ArraySize(const Value& arr) {
    if (!arr.IsArray()) {
        throw InvalidCallError(
            Joined({u"ArraySize: arr is not an array (it's a ", TypeName(arr), u")"}));
    }
    const ArrayBound& first = arr.ArrayValue().Bounds().front();
    // The platform keeps a lower bound and a count, and its upper bound wraps around in 32 bits;
    // the size is then computed with checked 32-bit arithmetic.
    const auto upper =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(first.lowerBound) + first.count - 1u);
    const std::int64_t size = std::int64_t{upper} - first.lowerBound + 1;
    const std::int64_t difference = std::int64_t{upper} - first.lowerBound;
    if (difference > INT32_MAX || difference < INT32_MIN || size > INT32_MAX || size < INT32_MIN) {
        throw OverflowError();
    }
    return static_cast<std::int32_t>(size);
}

Text JoinList(const ValueList& list, const Text& separator) {
    Text joined;
    const std::int32_t count = list.Count();
    for (std::int32_t i = 1; i <= count; ++i) {
        const Value item = list.Item(i);
        if (!joined.empty()) {
            joined += separator;
        }
        if (item.Kind() == ValueKind::String) {
            joined += item.StringValue();
        } else {
            joined += ToText(item);
        }
    }
    return joined;
}

}  // namespace kestrel::Utils
