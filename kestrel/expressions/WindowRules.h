#pragma once

#include <string_view>

#include "kestrel/model/Object.h"
#include "kestrel/model/Value.h"
#include "kestrel/model/ValueVector.h"

namespace kestrel {

// What SQL Server takes of a function with OVER, by the function's name.
enum class WindowedFunction : std::uint8_t {
    None,       // no OVER after it: a scalar function, STRING_AGG, GROUPING, a user's function
    Aggregate,  // SUM, COUNT, ...: an ORDER BY and a frame may follow, a frame only with the ORDER
                // BY
    Ranking,    // ROW_NUMBER, RANK, LAG, ...: an ORDER BY must follow, no frame
    Valued,     // FIRST_VALUE, LAST_VALUE: an ORDER BY must follow, a frame may
};
WindowedFunction WindowedFunctionOf(std::u16string_view name) noexcept;

// Whether a window function stands within `value`: through conditions, function arguments,
// orderings and lists of the library, however deep, but not into a relation (a subquery has its
// own select list). A client's element or list is not looked into. Each part shared several
// times is looked at once.
bool HoldsWindowFunction(const Value& value);

// Raises InvalidCallError when a window function stands within `value` or any of `items`:
// SQL Server takes one only in a select list or an ORDER BY, never in `clause` (WHERE, HAVING,
// ON, GROUP BY, PARTITION BY, or an aggregate's or window function's arguments).
void RefuseWindowFunctionsIn(const Value& value, std::u16string_view clause);
void RefuseWindowFunctionsIn(const ValueVector& items, std::u16string_view clause);

}  // namespace kestrel
