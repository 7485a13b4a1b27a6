/*
 * Writes two relations as one set operation, with kind_ choosing the operator and the alias, if
 * set, following the last parenthesis.
 */
#include "kestrel/relations/SqlUnion.h"

#include "kestrel/model/Errors.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::literals;

namespace {

// Each text closes the left operand's parenthesis and opens the right one's, so it fits only
// inside Describe's outer pairs: ((left) UNION ALL (right)).
std::u16string_view OperatorText(UnionKind kind) {
    switch (kind) {
        case UnionKind::All:
            return u") UNION ALL ("sv;
        case UnionKind::Intersect:
            return u") INTERSECT ("sv;
        case UnionKind::Except:
            return u") EXCEPT ("sv;
        case UnionKind::Distinct:
            break;
    }
    return u") UNION ("sv;
}

}  // namespace

void SqlUnion::Describe(SqlWriter& out) const {
    // Each operand stands in its own parentheses, as a grouping of it would write it.
    out.Fixed(u"(("sv);
    out.Part(left_.get());
    out.Fixed(OperatorText(kind_));
    out.Part(right_.get());
    out.Fixed(u"))"sv);
    if (!alias_.empty()) {
        out.Fixed(u" "sv);
        out.Alias(alias_);
    }
}

// Qualifier gets here through AliasOrNameError, and only while the union has no alias.
Text SqlUnion::Name() {
    throw InvalidCallError(
        u"A UNION relation cannot be referred to directly as part of a generated SQL statement. "
        u"Use an aliased UNION instead.");
}

}  // namespace kestrel
