#pragma once

#include "kestrel/model/Value.h"

namespace kestrel {

class SqlWriter;

[[noreturn]] void RefuseObjectLiteral(const Value& value);

// `value` when it may be written as a literal; an object reference (the null one included)
// raises InvalidCallError with the source "SqlLiteral".
inline const Value& LiteralValue(const Value& value) {
    if (value.IsObject()) {
        RefuseObjectLiteral(value);
    }
    return value;
}

// The SQL literal of a value that LiteralValue accepted: NULL, '' for Empty, true/false, numbers
// as their text, strings quoted with their quotes doubled, dates as 'YYYY-DD-MM HH:NN'. An array
// raises TypeMismatchError.
void WriteLiteral(SqlWriter& out, const Value& value);
// The literal of a value in a statement compiled with its values inline: as WriteLiteral writes
// it, except where the server would read it otherwise than its parameter: a text is N'...' (a
// parameter's text is Unicode), a Boolean CAST(1 AS bit) or CAST(0 AS bit) (T-SQL has no Boolean
// literal), a date CONVERT(datetime2, 'YYYY-MM-DDTHH:NN:SS', 126), to the second, whatever the
// server's language.
void WriteInlineLiteral(SqlWriter& out, const Value& value);
// The literal of a string: in quotes, each quote in it doubled.
void WriteStringLiteral(SqlWriter& out, std::u16string_view text);

// Raises what WriteLiteral would raise for `value`, writing nothing: a value that has no literal
// has no parameter either.
void CheckLiteral(const Value& value);

}  // namespace kestrel
