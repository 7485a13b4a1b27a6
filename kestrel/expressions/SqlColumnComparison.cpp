#include "kestrel/expressions/SqlColumnComparison.h"

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

void SqlColumnComparison::Describe(SqlWriter& out) const {
    const Place here = out.Here();
    out.Column(relation_.get(), name_);
    out.Fixed(SpacedText(static_cast<Operator>(variety_)));
    if (right_.IsObject()) {
        out.Part(right_.ObjectPointer(), SqlWriter::Under(here, Place::Expression));
    } else {
        out.Literal(right_);
    }
}

}  // namespace kestrel
