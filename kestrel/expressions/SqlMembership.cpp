#include "kestrel/expressions/SqlMembership.h"

#include <string_view>

#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::string_view_literals;

void SqlMembership::Describe(SqlWriter& out) const {
    out.Part(left_.get());
    out.Fixed(static_cast<Operator>(variety_) == Operator::In ? u" IN ("sv : u" NOT IN ("sv);
    out.Items(items_, u", "sv, ItemRule::ElementOrLiteral);
    out.Fixed(u")"sv);
}

}  // namespace kestrel
