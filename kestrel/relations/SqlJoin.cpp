/*
 * Writes a join as text in parentheses, each side and the condition being written as a part of its
 * own, so a joined join nests. An alias turns the whole into a derived table.
 */
#include "kestrel/relations/SqlJoin.h"

#include "kestrel/model/SqlJoinTypes.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::literals;

void SqlJoin::Describe(SqlWriter& out) const {
    const bool aliased = !alias_.empty();
    if (aliased) {
        // The two parentheses opened here close below, on either side of the alias: ((SELECT *
        // FROM (left INNER JOIN right ON condition)) alias).
        out.Fixed(u"((SELECT * FROM "sv);
    }
    out.Fixed(u"("sv);
    out.Part(left_.get());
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
    }
    out.Part(right_.get());
    if (style_ != JoinStyle::Cross) {
        out.Fixed(u" ON "sv);
        out.Part(condition_.get());
    }
    out.Fixed(u")"sv);
    if (aliased) {
        out.Fixed(u") "sv);
        out.Alias(alias_);
        out.Fixed(u")"sv);
    }
}

}  // namespace kestrel
