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
    // Any join type other than a left join is written as an inner join.
    out.Fixed(joinType_ == LeftJoin ? std::u16string_view(u" LEFT JOIN ") : u" INNER JOIN ");
    out.Part(right_.get());
    out.Fixed(u" ON ");
    out.Part(condition_.get());
    out.Fixed(u")");
    if (aliased) {
        out.Fixed(u") ");
        out.Alias(alias_);
        out.Fixed(u")");
    }
}

}  // namespace kestrel
