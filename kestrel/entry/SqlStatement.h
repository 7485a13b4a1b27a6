#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/model/Object.h"
#include "kestrel/model/Placeholders.h"
#include "kestrel/model/Text.h"
#include "kestrel/model/Value.h"

namespace kestrel {

// A statement with its values apart from its text: the text has a placeholder wherever ToSql
// writes a literal, and the values are those literals' values in the order of their
// placeholders, each keeping its own type. Made by SQL.Compile; it never changes.
class SqlStatement final : public Object {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::Statement;
    }
    SqlStatement(kestrel::Text text, std::vector<Value> values) noexcept
        : Object(Kind::Statement), text_(std::move(text)), values_(std::move(values)) {}

    const kestrel::Text& Text() const noexcept { return text_; }
    const std::vector<Value>& Values() const noexcept { return values_; }
    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(values_.size()); }

  private:
    kestrel::Text text_;
    std::vector<Value> values_;
};

}  // namespace kestrel
