#pragma once

#include <string_view>

#include "kestrel/model/CompactText.h"

namespace kestrel {

// The data type of a CAST or CONVERT as T-SQL writes it, checked against SQL Server's type
// grammar: a system type's name (any case), and in parentheses what that type takes, a length
// «(n)» or «(max)» (char, varchar, nchar, nvarchar, binary, varbinary), a precision and scale
// «(p, s)» (decimal, numeric), a precision «(n)» (float), a fractional-second precision «(n)»
// (time, datetime2, datetimeoffset), each in its range. Written as «name(n)», «name(p, s)»,
// «name(max)»: the name as given, the rest in one form. Anything else raises InvalidCallError
// naming `word` (Cast, Convert).
CompactText SqlTypeName(std::u16string_view type, std::u16string_view word);

}  // namespace kestrel
