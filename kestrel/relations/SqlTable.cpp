#include "kestrel/relations/SqlTable.h"

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

void SqlTable::Describe(SqlWriter& out) const {
    out.Name(name_);
    if (!alias_.empty()) {
        out.Fixed(u" ");
        out.Alias(alias_);
    }
}

std::u16string_view SqlTable::Qualifier(Text&) {
    return alias_.empty() ? name_ : alias_;
}

}  // namespace kestrel
