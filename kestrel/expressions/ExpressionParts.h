#pragma once

#include "kestrel/expressions/SqlArithmetic.h"
#include "kestrel/expressions/SqlCaseExpression.h"
#include "kestrel/expressions/SqlCollation.h"
#include "kestrel/expressions/SqlConversion.h"
#include "kestrel/model/Cast.h"

namespace kestrel {

// The parts of one of the expressions (arithmetic, CASE, CAST/CONVERT, COLLATE), each given to
// `visit` (a const Value& or an Object*, as it is kept) until it returns false; nothing for any
// other object. A CASE's steps are walked in a loop, last first.
template <class Visit>
void VisitExpressionParts(const Object& expression, Visit&& visit) {
    switch (expression.GetKind()) {
        case Kind::Arithmetic: {
            const auto& arithmetic = Cast<SqlArithmetic>(expression);
            if (visit(arithmetic.Left().get())) {
                visit(arithmetic.Right().ObjectPointer());
            }
            return;
        }
        case Kind::Conversion:
            visit(Cast<SqlConversion>(expression).Operand().ObjectPointer());
            return;
        case Kind::Collation:
            visit(Cast<SqlCollation>(expression).Operand().get());
            return;
        case Kind::Case:
            for (const SqlCaseExpression* step = &Cast<SqlCaseExpression>(expression);
                 step != nullptr; step = step->Previous()) {
                if (!visit(step->First().ObjectPointer()) ||
                    !visit(step->Second().ObjectPointer())) {
                    return;
                }
            }
            return;
        default:
            return;
    }
}

}  // namespace kestrel
