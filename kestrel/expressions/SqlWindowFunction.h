#pragma once

#include "kestrel/expressions/ComparableField.h"
#include "kestrel/expressions/SqlNamedFunction.h"
#include "kestrel/model/CompactText.h"
#include "kestrel/model/SqlWindow.h"

namespace kestrel {

// A function call over a window: «SUM(o.Total) OVER (PARTITION BY ... ORDER BY ... ROWS ...)».
// A field in every respect, and a function call to clients; SqlField::Over checks what SQL Server
// refuses of the call and its window before it makes one.
class SqlWindowFunction final : public ComparableField {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::WindowFunction;
    }
    SqlWindowFunction(Ref<SqlNamedFunction> function, Ref<SqlWindow> window,
                      CompactText alias = {}) noexcept
        : ComparableField(Kind::WindowFunction),
          function_(std::move(function)),
          window_(std::move(window)),
          alias_(std::move(alias)) {}

    Ref<SqlField> As(std::u16string_view alias) override;

    const SqlNamedFunction& Function() const noexcept { return *function_; }
    const SqlWindow& Window() const noexcept { return *window_; }
    const CompactText& AliasName() const noexcept { return alias_; }
    // Whether `other` writes the same expression: the same call over the same window (an alias
    // aside).
    bool SameWindowFunction(const SqlWindowFunction& other) const noexcept {
        return window_ == other.window_ && function_->SameCall(*other.function_);
    }

  private:
    void Describe(SqlWriter& out) const override;

    Ref<SqlNamedFunction> function_;
    Ref<SqlWindow> window_;
    const CompactText alias_;
};

}  // namespace kestrel
