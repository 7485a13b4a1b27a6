#include "kestrel/expressions/Grouping.h"

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

void Grouping::Describe(SqlWriter& out) const {
    out.Fixed(u"(");
    out.Part(element_.get());
    out.Fixed(u")");
}

}  // namespace kestrel
