#include "kestrel/model/SqlRelation.h"

namespace kestrel {

std::u16string_view SqlRelation::Qualifier(Text& scratch) {
    scratch = Alias();
    if (scratch.empty()) {
        scratch = Name();
    }
    return scratch;
}

}  // namespace kestrel
