#include "kestrel/expressions/SqlLiteral.h"

#include "kestrel/render/Literals.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

SqlLiteral::SqlLiteral(Value v)
    : ElementNode(Kind::Literal), value_((LiteralValue(v), std::move(v))) {}

Ref<SqlLiteral> SqlLiteral::Unicode(std::u16string_view text) {
    Ref<SqlLiteral> literal = MakeRef<SqlLiteral>(Value(text));
    literal->form_ = LiteralForm::Unicode;
    return literal;
}

void SqlLiteral::Describe(SqlWriter& out) const {
    if (form_ == LiteralForm::Unicode) {
        out.UnicodeLiteral(value_);
    } else {
        out.Literal(value_);
    }
}

}  // namespace kestrel
