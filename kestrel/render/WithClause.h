#pragma once

#include <cstddef>
#include <vector>

#include "kestrel/model/Placeholders.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/Text.h"
#include "kestrel/model/Value.h"

namespace kestrel {

enum class Place : std::uint8_t;

// T-SQL has no nested WITH: a statement's common table expressions are all defined in one WITH
// clause at its top, before its first word. Knowing them takes a walk of the whole tree, which
// most statements never need: so the writer writes a statement as it is, and an element that
// stands only below a WITH clause (a common table expression) raises WithClauseNeeded when the
// rendering was given none. The writer's entry points then write the statement again through
// WriteWithClause, which walks the tree once, depth-safe, for what they need.
struct WithClauseNeeded {};

// The text of `root`, written at `place`, with the WITH clause of the common table expressions
// it uses before it when `root` is a relation written as a statement (names only where it is a
// part of one); compiled when `style` is given. Defined beside the common table expressions, in
// relations/CommonTableExpressions.cpp.
Text WriteWithClause(const SqlElement& root, Place place, const Placeholders* style,
                     std::vector<Value>* values, std::size_t longest,
                     std::size_t repeatedBeforeMeasuring);

}  // namespace kestrel
