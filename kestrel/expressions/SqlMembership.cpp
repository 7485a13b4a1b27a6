#include "kestrel/expressions/SqlMembership.h"

#include <string_view>

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::string_view_literals;

void SqlMembership::Describe(SqlWriter& out) const {
    const bool inArray = (variety_ & kInArray) != 0;
    const Place parts =
        inArray ? Place::Expression : SqlWriter::Under(out.Here(), Place::Expression);
    const bool in = static_cast<Operator>(variety_ & ~kInArray) == Operator::In;
    out.Part(left_.get(), parts);
    if (inArray && items_.size() == 1 &&
        Answers(items_.front().ObjectPointer(), Interface::Relation)) {
        // The rows of a subquery, which stands in its own parentheses.
        out.Fixed(in ? u" IN "sv : u" NOT IN "sv);
        out.Part(items_.front().ObjectPointer(), Place::Expression);
        return;
    }
    out.Fixed(in ? u" IN ("sv : u" NOT IN ("sv);
    out.Items(items_, u", "sv, ItemRule::ElementOrLiteral, parts);
    out.Fixed(u")"sv);
}

}  // namespace kestrel
