#pragma once

#include "kestrel/expressions/Grouping.h"
#include "kestrel/expressions/SqlArithmetic.h"
#include "kestrel/expressions/SqlBinaryCondition.h"
#include "kestrel/expressions/SqlCaseExpression.h"
#include "kestrel/expressions/SqlCollation.h"
#include "kestrel/expressions/SqlColumnComparison.h"
#include "kestrel/expressions/SqlConversion.h"
#include "kestrel/expressions/SqlMembership.h"
#include "kestrel/expressions/SqlPrefixed.h"
#include "kestrel/expressions/SqlRange.h"
#include "kestrel/model/Cast.h"

namespace kestrel {

// The parts of one of the expressions (arithmetic, CASE, CAST/CONVERT, COLLATE) or of a condition
// of the library, each given to `visit` (as an Object*, null for a value) until it returns false;
// whether the object was one of those. A CASE's steps are walked in a loop, last first. A
// comparison of a column gives its right-hand side only: the column is no part.
template <class Visit>
bool VisitExpressionParts(const Object& expression, Visit&& visit) {
    switch (expression.GetKind()) {
        case Kind::Arithmetic: {
            const auto& arithmetic = Cast<SqlArithmetic>(expression);
            if (visit(arithmetic.Left().get())) {
                visit(arithmetic.Right().ObjectPointer());
            }
            return true;
        }
        case Kind::Conversion:
            visit(Cast<SqlConversion>(expression).Operand().ObjectPointer());
            return true;
        case Kind::Collation:
            visit(Cast<SqlCollation>(expression).Operand().get());
            return true;
        case Kind::Case:
            for (const SqlCaseExpression* step = &Cast<SqlCaseExpression>(expression);
                 step != nullptr; step = step->Previous()) {
                if (!visit(step->First().ObjectPointer()) ||
                    !visit(step->Second().ObjectPointer())) {
                    break;
                }
            }
            return true;
        case Kind::Condition:
        case Kind::OwnOperatorCondition: {
            const auto& condition = Cast<SqlBinaryCondition>(expression);
            if (visit(condition.Left().get())) {
                visit(condition.Right().ObjectPointer());
            }
            return true;
        }
        case Kind::ColumnComparison:
            visit(Cast<SqlColumnComparison>(expression).Right().ObjectPointer());
            return true;
        case Kind::Grouping:
            visit(Cast<Grouping>(expression).Element().get());
            return true;
        case Kind::Prefixed:
            visit(Cast<SqlPrefixed>(expression).Element().get());
            return true;
        case Kind::Range: {
            const auto& range = Cast<SqlRange>(expression);
            if (visit(range.Left().get()) && visit(range.Low().ObjectPointer())) {
                visit(range.High().ObjectPointer());
            }
            return true;
        }
        case Kind::Membership: {
            const auto& membership = Cast<SqlMembership>(expression);
            if (visit(membership.Left().get())) {
                for (const Value& item : membership.Items()) {
                    if (!visit(item.ObjectPointer())) {
                        break;
                    }
                }
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace kestrel
