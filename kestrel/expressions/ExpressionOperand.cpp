#include "kestrel/expressions/ExpressionOperand.h"

#include <algorithm>

#include "kestrel/expressions/ExpressionParts.h"
#include "kestrel/expressions/SqlNamedFunction.h"
#include "kestrel/model/Collection.h"
#include "kestrel/model/Errors.h"
#include "kestrel/render/Literals.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

Value ExpressionOperand(Value operand, std::u16string_view word, NullOperand null) {
    if (operand.IsNull()) {
        if (null == NullOperand::Refused) {
            throw InvalidUseOfNullError();
        }
        return operand;
    }
    if (operand.IsArray()) {
        throw TypeMismatchError();
    }
    if (!operand.IsObject()) {
        return operand;
    }
    Object* object = operand.ObjectPointer();
    if (object == nullptr) {
        throw ObjectNotSetError();
    }
    if (Answers(object, Interface::Relation)) {
        // «(a + SELECT ...)» is no T-SQL, and a query's value is a subquery of one row.
        throw InvalidCallError(Text(word) +
                               u" takes values, fields and expressions, not relations");
    }
    if (Answers(object, Interface::Condition) || object->GetKind() == Kind::Ordering) {
        // T-SQL has no truth values: a condition is no operand, nor is an ORDER BY item.
        throw InvalidCallError(Text(word) +
                               u" takes values, fields and expressions, not conditions or "
                               u"orderings (Asc, Desc)");
    }
    Ref<SqlElement> element = As<SqlElement>(object);
    if (!element) {
        throw TypeMismatchError();
    }
    return Value(std::move(element));
}

void DescribeOperand(SqlWriter& out, const Value& operand, Place place) {
    if (operand.IsObject()) {
        out.Part(operand.ObjectPointer(), place);
    } else {
        out.Literal(operand);
    }
}

namespace {

// Most operands are a column, a value or one of the expressions, which know their level: the walk
// goes into calls and conditions only, on the machine stack to a bounded depth and number of
// parts.
void Walk(const Object* object, std::uint8_t& level, int depth, int& budget) {
    if (object == nullptr || object->IsForeign() || --budget < 0 || depth > 32) {
        return;
    }
    const auto walk = [&level, depth, &budget](const Object* part) {
        Walk(part, level, depth + 1, budget);
        return budget >= 0;
    };
    switch (object->GetKind()) {
        case Kind::Arithmetic:
            level = std::max(level, Cast<SqlArithmetic>(object)->CaseLevel());
            return;
        case Kind::Case:
            level = std::max(level, Cast<SqlCaseExpression>(object)->CaseLevel());
            return;
        case Kind::Conversion:
            level = std::max(level, Cast<SqlConversion>(object)->CaseLevel());
            return;
        case Kind::Collation:
            level = std::max(level, Cast<SqlCollation>(object)->CaseLevel());
            return;
        case Kind::Function: {
            const ValueList* arguments = Cast<SqlNamedFunction>(object)->Arguments();
            if (Is<Collection>(arguments)) {
                for (const Value& argument : Cast<Collection>(arguments)->Items()) {
                    if (!walk(argument.ObjectPointer())) {
                        return;
                    }
                }
            }
            return;
        }
        case Kind::Prefixed:
            // EXISTS holds a query of its own, whose CASEs nest from nothing again.
            if (Cast<SqlPrefixed>(object)->IsSubquery()) {
                return;
            }
            break;
        default:
            break;
    }
    VisitExpressionParts(*object, walk);
}

}  // namespace

std::uint8_t CaseLevelOf(const Object* operand) {
    std::uint8_t level = 0;
    int budget = 4096;
    Walk(operand, level, 0, budget);
    return level;
}

namespace {

bool SameOperand(const Value& a, const Value& b, const SamePart& same) {
    return a.IsObject() || b.IsObject() ? same(a.ObjectPointer(), b.ObjectPointer())
                                        : SameContent(a, b);
}

// A CASE without its alias: the step before an alias.
const SqlCaseExpression* BareCase(const Object& expression) {
    const auto* step = Cast<SqlCaseExpression>(&expression);
    return step->GetStep() == SqlCaseExpression::Step::Alias ? step->Previous() : step;
}

}  // namespace

bool SameExpressionWritten(const Object& a, const Object& b, const SamePart& same) {
    if (a.GetKind() != b.GetKind()) {
        return false;
    }
    switch (a.GetKind()) {
        case Kind::Arithmetic: {
            const auto& x = Cast<SqlArithmetic>(a);
            const auto& y = Cast<SqlArithmetic>(b);
            return x.Op() == y.Op() && same(x.Left().get(), y.Left().get()) &&
                   SameOperand(x.Right(), y.Right(), same);
        }
        case Kind::Conversion: {
            const auto& x = Cast<SqlConversion>(a);
            const auto& y = Cast<SqlConversion>(b);
            return x.SameConversion(y) && SameOperand(x.Operand(), y.Operand(), same);
        }
        case Kind::Collation: {
            const auto& x = Cast<SqlCollation>(a);
            const auto& y = Cast<SqlCollation>(b);
            return x.SameName(y) && same(x.Operand().get(), y.Operand().get());
        }
        case Kind::Case:
            // Two CASEs built apart are told apart: their branches are many and rarely equal.
            return BareCase(a) == BareCase(b);
        default:
            return false;
    }
}

std::u16string_view ExpressionAlias(const Object& expression) {
    switch (expression.GetKind()) {
        case Kind::Arithmetic:
            return Cast<SqlArithmetic>(expression).AliasName().View();
        case Kind::Case:
            return Cast<SqlCaseExpression>(expression).AliasName().View();
        case Kind::Conversion:
            return Cast<SqlConversion>(expression).AliasName().View();
        case Kind::Collation:
            return Cast<SqlCollation>(expression).AliasName().View();
        default:
            return {};
    }
}

}  // namespace kestrel
