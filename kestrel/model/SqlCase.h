#pragma once

#include "kestrel/model/SqlField.h"
#include "kestrel/model/Value.h"

namespace kestrel {

// «CASE [input] WHEN test THEN result ... [ELSE result] END», built a branch at a time from
// SQLStatic::Case. Every CASE is an expression as a field is (As, the comparisons, arithmetic),
// and each operation below makes a new CASE: the one it is called on stays as it was.
class SqlCase : public SqlField {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept { return object.GetKind() == Kind::Case; }
    // One more branch: in a searched CASE (SQLStatic::Case()) `test` is a condition, in a simple
    // one (SQLStatic::Case(input)) a value or expression compared with the input. `result` is a
    // value or expression, Null included.
    virtual Ref<SqlCase> When(Value test, Value result) = 0;
    // What the CASE is when no branch holds; at most once, after the last When.
    virtual Ref<SqlCase> Else(Value result) = 0;

    // SQL Server nests CASE expressions at most this deep (its Msg 125).
    static constexpr int kDeepestNesting = 10;

  protected:
    explicit SqlCase(Kind kind) noexcept : SqlField(kind) {}
};

}  // namespace kestrel
