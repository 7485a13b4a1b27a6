#include "kestrel/relations/SqlTable.h"

#include <string_view>

#include "kestrel/relations/RelationPlace.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::string_view_literals;

inline void SqlTable::DescribeSource(SqlWriter& out) const {
    out.Name(name_);
    if (!alias_.empty()) {
        out.Fixed(u" "sv);
        out.Alias(alias_);
    }
}

void SqlTable::Describe(SqlWriter& out) const {
    const Place here = out.Here();
    if (QueryGoes(here)) [[unlikely]] {
        OpenQueryOf(out, here);
        DescribeSource(out);
        CloseQueryOf(out, here);
        return;
    }
    DescribeSource(out);
}

}  // namespace kestrel
