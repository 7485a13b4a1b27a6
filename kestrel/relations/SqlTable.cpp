#include "kestrel/relations/SqlTable.h"

#include <string_view>

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::string_view_literals;

void SqlTable::Describe(SqlWriter& out) const {
    out.Name(name_);
    if (!alias_.empty()) {
        out.Fixed(u" "sv);
        out.Alias(alias_);
    }
}

}  // namespace kestrel
