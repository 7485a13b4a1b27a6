#include "kestrel/expressions/Grouping.h"

#include <string_view>

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::string_view_literals;

void Grouping::Describe(SqlWriter& out) const {
    out.Fixed(u"("sv);
    out.Part(element_.get(), SqlWriter::Under(out.Here(), Place::Expression));
    out.Fixed(u")"sv);
}

}  // namespace kestrel
