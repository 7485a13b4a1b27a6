#include "kestrel/expressions/SqlCaseExpression.h"

#include <algorithm>
#include <vector>

#include "kestrel/expressions/ExpressionOperand.h"
#include "kestrel/model/Errors.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::string_view_literals;

namespace {

// A searched CASE's test: a condition, the library's or a client's.
Value Condition(Value test) {
    Object* object = test.ObjectPointer();
    if (test.IsObject() && object == nullptr) {
        throw ObjectNotSetError();
    }
    Ref<SqlCondition> condition = As<SqlCondition>(object);
    if (!condition) {
        throw TypeMismatchError();  // a value, a field: a searched CASE tests conditions
    }
    return Value(Ref<SqlElement>(std::move(condition)));
}

std::uint8_t Deeper(std::uint8_t level) {
    return static_cast<std::uint8_t>(std::min(level + 1, 255));
}

}  // namespace

SqlCaseExpression::SqlCaseExpression(Value input, bool simple)
    : ExpressionNode(Kind::Case, {}), first_(std::move(input)), simple_(simple) {
    variety_ = static_cast<std::uint8_t>(Step::Start);
    caseLevel_ = Deeper(CaseLevelOf(first_));
    CheckNesting();
}

SqlCaseExpression::SqlCaseExpression(Ref<SqlCaseExpression> previous, Step step, Value first,
                                     Value second, CompactText alias)
    : ExpressionNode(Kind::Case, std::move(alias)),
      previous_(std::move(previous)),
      first_(std::move(first)),
      second_(std::move(second)),
      branches_(previous_->branches_ + (step == Step::When ? 1 : 0)),
      simple_(previous_->simple_),
      hasElse_(previous_->hasElse_ || step == Step::Else),
      hasResult_(previous_->hasResult_ || (step == Step::When && !second_.IsNull()) ||
                 (step == Step::Else && !first_.IsNull())) {
    variety_ = static_cast<std::uint8_t>(step);
    caseLevel_ = std::max(
        {previous_->caseLevel_, Deeper(CaseLevelOf(first_)), Deeper(CaseLevelOf(second_))});
    CheckNesting();
}

void SqlCaseExpression::CheckNesting() const {
    if (caseLevel_ > kDeepestNesting) {
        throw InvalidCallError(
            u"A CASE nests at most 10 CASE expressions deep: SQL Server refuses deeper nesting "
            u"(\"Case expressions may only be nested to level 10\"); compute the inner ones in a "
            u"derived table, or join the branches into one CASE");
    }
}

Ref<SqlCase> SqlCaseExpression::When(Value test, Value result) {
    if (hasElse_) {
        throw InvalidCallError(
            u"When after Else: a CASE ends with its Else, so add every When before it");
    }
    if (GetStep() == Step::Alias && !alias_.empty()) {
        throw InvalidCallError(
            u"When after As: give a CASE its alias once its branches are all added");
    }
    Value kept = simple_ ? ExpressionOperand(std::move(test), u"When", NullOperand::Refused)
                         : Condition(std::move(test));
    return MakeRef<SqlCaseExpression>(
        Unaliased(), Step::When, std::move(kept),
        ExpressionOperand(std::move(result), u"When", NullOperand::Allowed));
}

Ref<SqlCase> SqlCaseExpression::Else(Value result) {
    if (hasElse_) {
        throw InvalidCallError(u"Else is already set on this CASE: a CASE has one Else");
    }
    if (GetStep() == Step::Alias && !alias_.empty()) {
        throw InvalidCallError(
            u"Else after As: give a CASE its alias once its branches are all added");
    }
    if (branches_ == 0) {
        throw InvalidCallError(u"Else needs a When before it: a CASE has at least one When");
    }
    return MakeRef<SqlCaseExpression>(
        Unaliased(), Step::Else,
        ExpressionOperand(std::move(result), u"Else", NullOperand::Allowed), Value());
}

Ref<SqlCaseExpression> SqlCaseExpression::Unaliased() {
    return Ref<SqlCaseExpression>(GetStep() == Step::Alias ? previous_.get() : this);
}

Ref<SqlField> SqlCaseExpression::As(std::u16string_view alias) {
    // An alias replaces an alias: the chain holds at most one, at its end (an empty one is
    // none, and a branch may follow it).
    return MakeRef<SqlCaseExpression>(Unaliased(), Step::Alias, Value(), Value(),
                                      CompactText(alias));
}

Ref<SqlElement> SqlCaseExpression::Bare() {
    return Unaliased();
}

void SqlCaseExpression::Describe(SqlWriter& out) const {
    const Place here = out.Here();
    if (branches_ == 0) {
        throw InvalidCallError(
            u"A CASE needs at least one When: SQL Server refuses CASE without WHEN (add "
            u"When(test, result))");
    }
    if (!hasResult_) {
        throw InvalidCallError(
            u"A CASE needs a result other than Null: SQL Server refuses a CASE whose every "
            u"result is NULL");
    }
    // The steps from the last to the start; written from the start.
    std::vector<const SqlCaseExpression*> steps;
    steps.reserve(branches_ + 3);
    for (const SqlCaseExpression* step = this; step != nullptr; step = step->previous_.get()) {
        steps.push_back(step);
    }
    out.Fixed(u"CASE"sv);
    const SqlCaseExpression& start = *steps.back();
    if (simple_) {
        out.Fixed(u" "sv);
        DescribeOperand(out, start.first_, Place::Expression);
    }
    for (std::size_t index = steps.size() - 1; index-- > 0;) {
        const SqlCaseExpression& step = *steps[index];
        if (step.GetStep() == Step::When) {
            out.Fixed(u" WHEN "sv);
            DescribeOperand(out, step.first_, Place::Expression);
            out.Fixed(u" THEN "sv);
            DescribeOperand(out, step.second_, Place::Expression);
        } else if (step.GetStep() == Step::Else) {
            out.Fixed(u" ELSE "sv);
            DescribeOperand(out, step.first_, Place::Expression);
        }
    }
    out.Fixed(u" END"sv);
    DescribeAlias(out, here);
}

}  // namespace kestrel
