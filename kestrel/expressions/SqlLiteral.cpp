#include "kestrel/expressions/SqlLiteral.h"

#include "kestrel/render/Literals.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

SqlLiteral::SqlLiteral(Value v)
    : ElementNode(Kind::Literal), value_((LiteralValue(v), std::move(v))) {}

void SqlLiteral::Describe(SqlWriter& out) const {
    out.Literal(value_);
}

}  // namespace kestrel
