#include "kestrel/relations/SqlUnion.h"

#include "kestrel/model/Errors.h"
#include "kestrel/relations/QueryRules.h"
#include "kestrel/relations/RelationPlace.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::literals;

namespace {

std::u16string_view OperatorText(UnionKind kind) {
    switch (kind) {
        case UnionKind::All:
            return u") UNION ALL ("sv;
        case UnionKind::Intersect:
            return u") INTERSECT ("sv;
        case UnionKind::Except:
            return u") EXCEPT ("sv;
        case UnionKind::Union:
            break;
    }
    return u") UNION ("sv;
}

}  // namespace

void SqlUnion::Describe(SqlWriter& out) const {
    const Place here = out.Here();
    const bool aliased = !alias_.empty();
    if (here == Place::Source) {
        if (!aliased) {
            RefuseUnaliasedSource(Kind::Union);
        }
        QueryRules::CheckDerivedColumns(*this);
    } else if (here == Place::Expression) {
        QueryRules::CheckOneColumn(*this);
    }
    // Intersect and Except, of the extension, write their operands for their place wherever
    // they stand: a query without its alias, a table as the query of its rows.
    const Place operands = kind_ == UnionKind::Intersect || kind_ == UnionKind::Except
                               ? Place::Subquery
                               : SqlWriter::Under(here, Place::Subquery);
    // Each operand stands in its own parentheses, as a grouping of it would write it; so does
    // the whole, which is then a subquery as it is.
    out.Fixed(u"(("sv);
    out.Part(left_.get(), operands);
    out.Fixed(OperatorText(kind_));
    out.Part(right_.get(), operands);
    out.Fixed(u"))"sv);
    // An alias only where SQL has one: as a derived table.
    if (aliased && (here == Place::AsWritten || here == Place::Source)) {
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
