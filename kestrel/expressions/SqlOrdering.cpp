#include "kestrel/expressions/SqlOrdering.h"

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

void SqlOrdering::Describe(SqlWriter& out) const {
    out.Part(element_.get());
    out.Fixed(descending_ ? std::u16string_view(u" DESC") : u" ASC");
}

}  // namespace kestrel
