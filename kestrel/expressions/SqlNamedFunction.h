#pragma once

#include <cstdint>

#include "kestrel/expressions/ComparableField.h"
#include "kestrel/model/ValueList.h"

namespace kestrel {

// How a function's name stands to its arguments: NAME(a, b), or between them, (a+b).
enum class FunctionForm : std::uint8_t { Call, Operator };
// Whether DISTINCT goes before the arguments.
enum class Quantifier : std::uint8_t { All, Distinct };

// Raises the refusal of a distinct concatenation that does not stand first in a select list.
[[noreturn]] void RefuseDistinctConcatenation();

// A function call, or in operator form the arguments joined by the name. It is a field in every
// respect.
class SqlNamedFunction final : public ComparableField {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::Function;
    }
    SqlNamedFunction(CompactText name, Ref<ValueList> arguments, FunctionForm form,
                     Quantifier quantifier, CompactText alias = {}) noexcept
        : ComparableField(Kind::Function),
          name_(std::move(name)),
          alias_(std::move(alias)),
          arguments_(std::move(arguments)),
          form_(form),
          quantifier_(quantifier) {}

    Ref<SqlField> As(std::u16string_view alias) override;

    const CompactText& AliasName() const noexcept { return alias_; }
    const CompactText& Name() const noexcept { return name_; }
    const ValueList* Arguments() const noexcept { return arguments_.get(); }
    // Whether `other` writes the same expression: the same name, form and arguments (an alias
    // aside).
    bool SameCall(const SqlNamedFunction& other) const noexcept {
        return arguments_ == other.arguments_ && form_ == other.form_ &&
               quantifier_ == other.quantifier_ && name_.View() == other.name_.View();
    }
    // Whether DISTINCT goes before its arguments.
    bool Distinct() const noexcept { return quantifier_ == Quantifier::Distinct; }
    // A concatenation with DISTINCT before it, which only a select list can hold.
    bool QuantifiesQuery() const noexcept {
        return form_ == FunctionForm::Operator && quantifier_ == Quantifier::Distinct;
    }

  private:
    void Describe(SqlWriter& out) const override;

    CompactText name_;
    const CompactText alias_;
    // Shared with the client when the client passed its own collection: later additions show.
    Ref<ValueList> arguments_;
    FunctionForm form_;
    Quantifier quantifier_;
};

}  // namespace kestrel
