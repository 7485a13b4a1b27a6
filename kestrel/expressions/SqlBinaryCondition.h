#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "kestrel/model/PartRelease.h"
#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/Value.h"
#include "kestrel/render/Node.h"

namespace kestrel {

// The operators the library writes itself. A condition points at the operator's one spaced text
// (" = ") instead of keeping a copy.
enum class Operator : std::uint8_t {
    Equal,
    NotEqual,
    Less,
    Greater,
    LessOrEqual,
    GreaterOrEqual,
    Like,
    NotLike,
    In,
    NotIn,
    Is,
    IsNot,
    And,
    Or
};
// " = " for Operator::Equal.
const Text& SpacedText(Operator op);
// "=" for Operator::Equal.
std::u16string_view BareText(Operator op);

// left operator right, with one space on each side of the operator and no parentheses.
class SqlBinaryCondition final : public Node, public SqlCondition {
  public:
    SqlBinaryCondition(std::shared_ptr<SqlElement> left, Text op,
                       std::shared_ptr<SqlElement> right);
    SqlBinaryCondition(std::shared_ptr<SqlElement>&& left, Operator op,
                       std::shared_ptr<SqlElement>&& right);
    // The right-hand side a plain value, written as its literal: what a comparison with a value
    // makes, without a literal object of its own.
    SqlBinaryCondition(std::shared_ptr<SqlElement>&& left, Operator op, Value&& literal);

    Text TypeName() const override { return u"SqlBinaryCondition"; }
    void WriteSql(SqlWriter& writer) override;
    void ContinueSql(SqlWriter& writer, std::uint32_t step) override;
    std::shared_ptr<SqlCondition> And(std::shared_ptr<SqlCondition> other) override;
    std::shared_ptr<SqlCondition> Or(std::shared_ptr<SqlCondition> other) override;
    void DetachParts(ObjectParts& parts) override {
        parts.Add(std::move(left_));
        parts.Add(right_.TakeObject());
    }

  private:
    // Deletes an operator text that a condition made for itself, never one of SpacedText's.
    struct OwnOperatorDelete {
        void operator()(const Text* text) const noexcept {
            const Text* const first = &SpacedText(Operator::Equal);
            const Text* const last = first + static_cast<std::size_t>(Operator::Or);
            if (std::less<const Text*>()(text, first) || std::less<const Text*>()(last, text)) {
                delete text;
            }
        }
    };

    std::shared_ptr<SqlElement> left_;
    Value right_;  // an element (as an object), or the value of a literal
    // " op ": the library's text of it, or one of its own; one pointer either way.
    std::unique_ptr<const Text, OwnOperatorDelete> spacedOperator_;
};

}  // namespace kestrel
