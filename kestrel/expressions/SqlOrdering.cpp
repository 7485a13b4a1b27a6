#include "kestrel/expressions/SqlOrdering.h"

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::literals;

void SqlOrdering::Describe(SqlWriter& out) const {
    out.Part(element_.get());
    out.Fixed(descending_ ? u" DESC"sv : u" ASC"sv);
}

}  // namespace kestrel
