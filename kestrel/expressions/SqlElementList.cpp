#include "kestrel/expressions/SqlElementList.h"

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

void SqlElementList::Describe(SqlWriter& out) const {
    out.List(elements_.get(), separator_, ItemRule::ElementOrLiteral,
             SqlWriter::Under(out.Here(), Place::Expression));
}

}  // namespace kestrel
