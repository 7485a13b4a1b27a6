#include "kestrel/expressions/SqlPrefixed.h"

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::literals;

void SqlPrefixed::Describe(SqlWriter& out) const {
    out.Fixed(keyword_);
    out.Fixed(u"("sv);
    // EXISTS holds a query in its own parentheses, which leaves out any alias the query has.
    out.Part(element_.get(), operand_ == Operand::Subquery ? Place::Subquery : Place::Expression);
    out.Fixed(u")"sv);
}

}  // namespace kestrel
