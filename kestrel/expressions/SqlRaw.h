#pragma once

#include <string_view>

#include "kestrel/expressions/ComparableField.h"
#include "kestrel/model/CompactText.h"
#include "kestrel/model/ValueVector.h"

namespace kestrel {

// The caller's own SQL text with a value or element where each marker «?» stands: each value
// written as its literal (a parameter when compiled), each element in place as a value, «??» a
// question mark. The text itself is written as given: it is the caller's SQL. An expression,
// and a field in every respect (compared, given to a function, aliased in a select list).
class SqlRaw final : public ComparableField {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept { return object.GetKind() == Kind::Raw; }
    // `text` split at its markers, with `values` for them: a text of nothing, a count of markers
    // other than of values, a value that is no element or plain value, raise (see SQL.Raw).
    static Ref<SqlField> Make(std::u16string_view text, ValueVector&& values);

    // The pieces of text around the markers (one more than the values) and the values.
    SqlRaw(ValueVector texts, ValueVector values, CompactText alias = {}) noexcept
        : ComparableField(Kind::Raw),
          texts_(std::move(texts)),
          values_(std::move(values)),
          alias_(std::move(alias)) {}

    Ref<SqlField> As(std::u16string_view alias) override;

    const CompactText& AliasName() const noexcept { return alias_; }
    // What stands for its markers: each a plain value or an element.
    const ValueVector& Values() const noexcept { return values_; }

  private:
    void Describe(SqlWriter& out) const override;

    const ValueVector texts_;
    const ValueVector values_;
    const CompactText alias_;
};

}  // namespace kestrel
