#include "kestrel/relations/SqlJoin.h"

#include "kestrel/model/SqlJoinTypes.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

void SqlJoin::Describe(SqlWriter& out) const {
    const bool aliased = !alias_.empty();
    if (aliased) {
        out.Fixed(u"((SELECT * FROM ");
    }
    out.Fixed(u"(");
    out.Part(left_.get());
    switch (style_) {
        case JoinStyle::ByType:
            // Any join type other than a left join is written as an inner join.
            out.Fixed(joinType_ == LeftJoin ? std::u16string_view(u" LEFT JOIN ")
                                            : u" INNER JOIN ");
            break;
        case JoinStyle::Right:
            out.Fixed(u" RIGHT JOIN ");
            break;
        case JoinStyle::Full:
            out.Fixed(u" FULL JOIN ");
            break;
        case JoinStyle::Cross:
            out.Fixed(u" CROSS JOIN ");
            break;
    }
    out.Part(right_.get());
    if (style_ != JoinStyle::Cross) {
        out.Fixed(u" ON ");
        out.Part(condition_.get());
    }
    out.Fixed(u")");
    if (aliased) {
        out.Fixed(u") ");
        out.Alias(alias_);
        out.Fixed(u")");
    }
}

}  // namespace kestrel
