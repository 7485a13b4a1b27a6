#pragma once

#include <cstdint>
#include <string_view>

#include "kestrel/expressions/ExpressionNode.h"
#include "kestrel/model/SqlCase.h"

namespace kestrel {

// A CASE as a chain of the steps that built it, each its own immutable object: the start (its
// input, for a simple CASE), each When, the Else, an alias. Each step is the whole CASE so far,
// so a branch added costs one small object, whatever the CASE holds, and one CASE may go on in
// two ways. The last step writes the CASE, walking the chain back in a loop, never by recursion.
class SqlCaseExpression final : public ExpressionNode<SqlCase> {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept { return object.GetKind() == Kind::Case; }
    enum class Step : std::uint8_t { Start, When, Else, Alias };

    // A searched CASE (`input` Empty, `simple` false) or a simple one over `input`, as
    // ExpressionOperand keeps it.
    SqlCaseExpression(Value input, bool simple);
    // One more step after `previous`: a When's test and result, an Else's result (`first`), an
    // alias.
    SqlCaseExpression(Ref<SqlCaseExpression> previous, Step step, Value first, Value second,
                      CompactText alias = {});

    Ref<SqlCase> When(Value test, Value result) override;
    Ref<SqlCase> Else(Value result) override;
    Ref<SqlField> As(std::u16string_view alias) override;

    Step GetStep() const noexcept { return static_cast<Step>(variety_); }
    const SqlCaseExpression* Previous() const noexcept { return previous_.get(); }
    // The start's input, a When's test, an Else's result.
    const Value& First() const noexcept { return first_; }
    // A When's result.
    const Value& Second() const noexcept { return second_; }

  private:
    void Describe(SqlWriter& out) const override;
    Ref<SqlElement> Bare() override;
    // This CASE without its alias: the step before an alias.
    Ref<SqlCaseExpression> Unaliased();
    // Raises the refusal of a CASE nested deeper than SQL Server takes.
    void CheckNesting() const;

    Ref<SqlCaseExpression> previous_;
    Value first_;
    Value second_;
    std::uint32_t branches_ = 0;  // the Whens of the chain
    bool simple_ = false;
    bool hasElse_ = false;
    bool hasResult_ = false;  // a result other than Null among the chain's
};

}  // namespace kestrel
