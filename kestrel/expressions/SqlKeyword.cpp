#include "kestrel/expressions/SqlKeyword.h"

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

void SqlKeyword::Describe(SqlWriter& out) const {
    out.Fixed(text_);
}

}  // namespace kestrel
