// The expressions' operations on every field (arithmetic, COLLATE): members of the interface that
// are not virtual, so they work on the library's fields and a client's alike.
#include "kestrel/expressions/ExpressionOperand.h"
#include "kestrel/expressions/SqlArithmetic.h"
#include "kestrel/expressions/SqlCollation.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/SqlField.h"

namespace kestrel {
namespace {

Ref<SqlField> Arithmetic(SqlField& left, ArithmeticOperator op, Value&& right) {
    Value operand = ExpressionOperand(std::move(right), ArithmeticWord(op), NullOperand::Refused);
    return MakeRef<SqlArithmetic>(Ref<SqlElement>(&left), op, std::move(operand));
}

}  // namespace

Ref<SqlField> SqlField::Plus(Value other) {
    return Arithmetic(*this, ArithmeticOperator::Plus, std::move(other));
}

Ref<SqlField> SqlField::Minus(Value other) {
    return Arithmetic(*this, ArithmeticOperator::Minus, std::move(other));
}

Ref<SqlField> SqlField::Times(Value other) {
    return Arithmetic(*this, ArithmeticOperator::Times, std::move(other));
}

Ref<SqlField> SqlField::DividedBy(Value other) {
    return Arithmetic(*this, ArithmeticOperator::DividedBy, std::move(other));
}

Ref<SqlField> SqlField::Modulo(Value other) {
    return Arithmetic(*this, ArithmeticOperator::Modulo, std::move(other));
}

Ref<SqlField> SqlField::Collate(std::u16string_view name) {
    CompactText collation = SqlCollation::CollationName(name);
    if (GetKind() == Kind::Collation) {
        // «x COLLATE a COLLATE b»: one collation decides, so the second is a mistake to hear of.
        throw InvalidCallError(u"Collate is already set on this expression: give it one collation");
    }
    return MakeRef<SqlCollation>(Ref<SqlElement>(this), std::move(collation));
}

}  // namespace kestrel
