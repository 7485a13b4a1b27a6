#include "kestrel/expressions/SqlOrdering.h"

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::literals;

void SqlOrdering::Describe(SqlWriter& out) const {
    out.Part(element_.get(), Place::Expression);
    if (static_cast<Direction>(variety_) == Direction::Descending) {
        out.Fixed(u" DESC"sv);
    } else {
        out.Fixed(u" ASC"sv);
    }
}

}  // namespace kestrel
