#pragma once

#include <memory>

#include "kestrel/expressions/SqlBinaryCondition.h"
#include "kestrel/model/Object.h"
#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/Value.h"
#include "kestrel/model/ValueArray.h"
#include "kestrel/model/ValueList.h"

namespace kestrel {

// The private comparison builder behind fields and function calls: decides how the right-hand
// side of a comparison is formed. Every condition it makes holds `left` itself. Fields apply the
// same rules through the static functions, without making a builder.
class ExpressionsImpl final : public virtual Object {
  public:
    explicit ExpressionsImpl(std::shared_ptr<SqlElement> left) : left_(std::move(left)) {}

    Text TypeName() const override { return u"ExpressionsImpl"; }

    std::shared_ptr<SqlCondition> Eq(Value other);
    std::shared_ptr<SqlCondition> NotEq(Value other);
    std::shared_ptr<SqlCondition> Lt(Value other);
    std::shared_ptr<SqlCondition> Gt(Value other);
    std::shared_ptr<SqlCondition> Lte(Value other);
    std::shared_ptr<SqlCondition> Gte(Value other);
    std::shared_ptr<SqlCondition> IsLike(Value other);
    std::shared_ptr<SqlCondition> IsNotLike(Value other);
    // `list` is a variable argument list: fields pass a one-element array holding their caller's
    // own array of arguments.
    std::shared_ptr<SqlCondition> IsIn(ValueArray list);
    std::shared_ptr<SqlCondition> IsNotIn(ValueArray list);

    // The condition takes over `left` and `other`, so that neither is copied on the way.

    // left op other: an element as it is, a plain value as a literal.
    static std::shared_ptr<SqlCondition> Compare(std::shared_ptr<SqlElement>&& left, Operator op,
                                                 Value&& other);
    // As Compare, but Null compares with `nullOp`.
    static std::shared_ptr<SqlCondition> EqualityOrNull(std::shared_ptr<SqlElement>&& left,
                                                        Operator op, Operator nullOp,
                                                        Value&& other);
    // left op 'pattern', the client's wildcard "*" written as "%".
    static std::shared_ptr<SqlCondition> Pattern(std::shared_ptr<SqlElement>&& left, Operator op,
                                                 const Value& other);
    // left op (items), or left op subquery, or a constant condition for no items.
    static std::shared_ptr<SqlCondition> Membership(std::shared_ptr<SqlElement>&& left, Operator op,
                                                    std::shared_ptr<ValueList> items,
                                                    bool emptyMatches);

  private:
    // A new reference to the left-hand element, for a condition to take over.
    std::shared_ptr<SqlElement> Left() const { return left_; }

    std::shared_ptr<SqlElement> left_;
};

}  // namespace kestrel
