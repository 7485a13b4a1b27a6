#include "kestrel/model/SqlRelation.h"

namespace kestrel {

void SqlRelation::AppendQualifier(Text& out) {
    Text qualifier = Alias();
    if (qualifier.empty()) {
        qualifier = Name();
    }
    out += qualifier;
}

}  // namespace kestrel
