#include "kestrel/relations/SqlUnion.h"

#include "kestrel/model/Errors.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {
namespace {

std::u16string_view OperatorText(UnionKind kind) {
    switch (kind) {
        case UnionKind::All:
            return u") UNION ALL (";
        case UnionKind::Intersect:
            return u") INTERSECT (";
        case UnionKind::Except:
            return u") EXCEPT (";
        case UnionKind::Distinct:
            break;
    }
    return u") UNION (";
}

}  // namespace

void SqlUnion::Describe(SqlWriter& out) const {
    // Each operand stands in its own parentheses, as a grouping of it would write it.
    out.Fixed(u"((");
    out.Part(left_.get());
    out.Fixed(OperatorText(kind_));
    out.Part(right_.get());
    out.Fixed(u"))");
    if (!alias_.empty()) {
        out.Fixed(u" ");
        out.Alias(alias_);
    }
}

Text SqlUnion::Name() {
    throw InvalidCallError(
        u"A UNION relation cannot be referred to directly as part of a generated SQL statement. "
        u"Use an aliased UNION instead.");
}

}  // namespace kestrel
