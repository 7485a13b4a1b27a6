#include "kestrel/expressions/ExpressionOperand.h"

#include <algorithm>

#include "kestrel/expressions/ExpressionParts.h"
#include "kestrel/expressions/Grouping.h"
#include "kestrel/expressions/SqlBinaryCondition.h"
#include "kestrel/expressions/SqlColumnComparison.h"
#include "kestrel/expressions/SqlMembership.h"
#include "kestrel/expressions/SqlNamedFunction.h"
#include "kestrel/expressions/SqlPrefixed.h"
#include "kestrel/expressions/SqlRange.h"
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
        case Kind::Condition:
        case Kind::OwnOperatorCondition: {
            const auto* condition = Cast<SqlBinaryCondition>(object);
            if (walk(condition->Left().get())) {
                walk(condition->Right().ObjectPointer());
            }
            return;
        }
        case Kind::ColumnComparison:
            walk(Cast<SqlColumnComparison>(object)->Right().ObjectPointer());
            return;
        case Kind::Grouping:
            walk(Cast<Grouping>(object)->Element().get());
            return;
        case Kind::Prefixed:
            // EXISTS holds a query of its own, whose CASEs nest from nothing again.
            if (!Cast<SqlPrefixed>(object)->IsSubquery()) {
                walk(Cast<SqlPrefixed>(object)->Element().get());
            }
            return;
        case Kind::Range: {
            const auto* range = Cast<SqlRange>(object);
            if (walk(range->Left().get()) && walk(range->Low().ObjectPointer())) {
                walk(range->High().ObjectPointer());
            }
            return;
        }
        case Kind::Membership: {
            const auto* membership = Cast<SqlMembership>(object);
            if (!walk(membership->Left().get())) {
                return;
            }
            for (const Value& item : membership->Items()) {
                if (!walk(item.ObjectPointer())) {
                    return;
                }
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace

std::uint8_t CaseLevelOf(const Object* operand) {
    std::uint8_t level = 0;
    int budget = 4096;
    Walk(operand, level, 0, budget);
    return level;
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
