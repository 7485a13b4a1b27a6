#include "kestrel/expressions/SqlRange.h"

#include "kestrel/expressions/ArgumentWords.h"
#include "kestrel/model/Errors.h"
#include "kestrel/render/Literals.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::literals;
namespace {

// An element bound as the element itself, any other value as a literal. Null and Nothing are
// refused as a comparison refuses them: BETWEEN NULL is never true.
Value Bound(Value bound, bool negated) {
    if (bound.IsNull()) {
        throw InvalidCallError(negated ? u"Unexpected Null value in NOT BETWEEN comparison."
                                       : u"Unexpected Null value in BETWEEN comparison.");
    }
    if (bound.IsObject() && bound.ObjectPointer() == nullptr) {
        throw InvalidCallError(u"Unexpected condition argument of type 'Nothing'");
    }
    if (bound.IsObject()) {
        ArgumentWords::RefuseIfWord(bound);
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
        out.Part(bound.ObjectPointer(), Place::Expression);
    } else {
        out.Literal(bound);
    }
}

}  // namespace

SqlRange::SqlRange(Ref<SqlElement> left, Value low, Value high, bool negated)
    : ConditionNode(Kind::Range),
      left_(std::move(left)),
      low_(Bound(std::move(low), negated)),
      high_(Bound(std::move(high), negated)),
      negated_(negated) {}

void SqlRange::Describe(SqlWriter& out) const {
    out.Part(left_.get(), Place::Expression);
    out.Fixed(negated_ ? u" NOT BETWEEN "sv : u" BETWEEN "sv);
    DescribeBound(out, low_);
    out.Fixed(u" AND "sv);
    DescribeBound(out, high_);
}

}  // namespace kestrel
