#include "kestrel/relations/SqlJoin.h"

#include "kestrel/model/SqlJoinTypes.h"
#include "kestrel/relations/RelationPlace.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::literals;

void SqlJoin::Describe(SqlWriter& out) const {
    // Most joins are the original operations' own, written as they always were; the extension's
    // are written for their places wherever they stand.
    const Place here = out.Here();
    if (style_ == JoinStyle::ByType && here == Place::AsWritten) [[likely]] {
        DescribeAt<false>(out, here);
    } else {
        DescribeAt<true>(out, here);
    }
}

template <bool kPlaced>
void SqlJoin::DescribeAt(SqlWriter& out, Place given) const {
    const Place here = kPlaced ? given : Place::AsWritten;
    constexpr bool placed = kPlaced;
    const Place sources = placed ? Place::Source : Place::AsWritten;
    const bool query = QueryGoes(here);
    const bool aliased = !alias_.empty();
    if (query) [[unlikely]] {
        OpenQueryOf(out, here);
    }
    // An aliased join is a derived table: as it always was, within parentheses SQL Server
    // refuses around a single source; written for its place, without them.
    const bool enclosed = aliased && here == Place::AsWritten;
    if (enclosed) {
        out.Fixed(u"((SELECT * FROM "sv);
    } else if (aliased) {
        out.Fixed(u"(SELECT * FROM "sv);
    }
    out.Fixed(u"("sv);
    out.Part(left_.get(), sources);
    switch (style_) {
        case JoinStyle::ByType:
            // Any join type other than a left join is written as an inner join.
            out.Fixed(joinType_ == LeftJoin ? u" LEFT JOIN "sv : u" INNER JOIN "sv);
            break;
        case JoinStyle::Right:
            out.Fixed(u" RIGHT JOIN "sv);
            break;
        case JoinStyle::Full:
            out.Fixed(u" FULL JOIN "sv);
            break;
        case JoinStyle::Cross:
            out.Fixed(u" CROSS JOIN "sv);
            break;
        case JoinStyle::CrossApply:
            out.Fixed(u" CROSS APPLY "sv);
            break;
        case JoinStyle::OuterApply:
            out.Fixed(u" OUTER APPLY "sv);
            break;
    }
    out.Part(right_.get(), sources);
    if (HasCondition(style_)) {
        out.Fixed(u" ON "sv);
        out.Part(condition_.get(), placed ? Place::Expression : Place::AsWritten);
    }
    out.Fixed(u")"sv);
    if (aliased) {
        out.Fixed(u") "sv);
        out.Alias(alias_);
        if (enclosed) {
            out.Fixed(u")"sv);
        }
    }
    if (query) [[unlikely]] {
        CloseQueryOf(out, here);
    }
}

}  // namespace kestrel
