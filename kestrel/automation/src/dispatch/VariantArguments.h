#pragma once

#include <windows.h>

#include <oleauto.h>

namespace kestrel::automation {

// What a client may pass as an argument without being refused outright: a reference must point
// somewhere, and a reference to a Variant must reach a value within one step (a Variant that
// refers to another reference, or to itself, is not a value).
bool WellFormedArgument(const VARIANT& argument) noexcept;

// The argument itself when it is passed as a reference to a Variant (one step, as scripts pass
// their variables); anything else as it stands. Only for well-formed arguments.
const VARIANT& Direct(const VARIANT& argument) noexcept;

// The marker of an omitted optional argument.
VARIANT Omitted() noexcept;
bool IsOmitted(const VARIANT& argument) noexcept;

// The argument as the declared type, in `converted` (which the caller clears): Null cannot
// become a value (94), a number out of range overflows (6), anything else unconvertible is a
// type mismatch (13).
VARIANT* CoerceArgument(const VARIANT& argument, VARTYPE type, VARIANT* converted);

// The object an argument holds (borrowed), null for Nothing; a non-object is a type mismatch.
IUnknown* ObjectArgument(const VARIANT& argument);

// Trailing arguments as the caller stored them (last first), as one array of Variant from 0 in
// call order, each looked through (an array by reference, read where the caller keeps it).
SAFEARRAY* PackArguments(const VARIANT* reversed, UINT count);

}  // namespace kestrel::automation
