#include "kestrel/expressions/SqlRange.h"

#include "kestrel/model/Errors.h"
#include "kestrel/render/Literals.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::literals;
namespace {

// An element bound as the element itself, any other value as a literal.
Value Bound(Value bound) {
    if (bound.IsObject() && bound.ObjectPointer() != nullptr) {
        if (Answers(bound.ObjectPointer(), Interface::Relation)) {
            // A relation's text is no scalar expression: «BETWEEN SELECT ...» is no T-SQL.
            throw InvalidCallError(u"Between takes values, fields and expressions, not relations");
        }
        Ref<SqlElement> element = As<SqlElement>(bound.ObjectPointer());
        if (!element) {
            throw TypeMismatchError();
        }
        return Value(std::move(element));
    }
    LiteralValue(bound);
    return bound;
}

void DescribeBound(SqlWriter& out, const Value& bound) {
    if (bound.IsObject()) {
        out.Part(bound.ObjectPointer());
    } else {
        out.Literal(bound);
    }
}

}  // namespace

SqlRange::SqlRange(Ref<SqlElement> left, Value low, Value high, bool negated)
    : ConditionNode(Kind::Condition),
      left_(std::move(left)),
      low_(Bound(std::move(low))),
      high_(Bound(std::move(high))),
      negated_(negated) {}

void SqlRange::Describe(SqlWriter& out) const {
    out.Part(left_.get());
    out.Fixed(negated_ ? u" NOT BETWEEN "sv : u" BETWEEN "sv);
    DescribeBound(out, low_);
    out.Fixed(u" AND "sv);
    DescribeBound(out, high_);
}

}  // namespace kestrel
