#include "kestrel/expressions/SqlPrefixed.h"

#include "kestrel/model/Errors.h"
#include "kestrel/relations/SqlQueryImpl.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::literals;

void SqlPrefixed::Describe(SqlWriter& out) const {
    if (operand_ == Operand::Subquery && element_ && element_->GetKind() == Kind::Query &&
        static_cast<const SqlQueryImpl&>(*element_).Aliased()) {
        throw InvalidCallError(
            u"EXISTS takes a query without an alias: an aliased query is a derived table");
    }
    out.Fixed(keyword_);
    out.Fixed(u"("sv);
    out.Part(element_.get());
    out.Fixed(u")"sv);
}

}  // namespace kestrel
