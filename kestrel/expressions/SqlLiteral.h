#pragma once

#include "kestrel/model/Value.h"
#include "kestrel/render/Node.h"

namespace kestrel {

// One plain value written as an SQL literal.
class SqlLiteral final : public Node {
  public:
    // Refuses an object reference, the null reference included.
    explicit SqlLiteral(Value v);

    Text TypeName() const override { return u"SqlLiteral"; }
    void WriteSql(SqlWriter& writer) override;

    // The check of the initialiser: returns `v`, or raises InvalidCallError with the source
    // "SqlLiteral" when it is an object.
    static const Value& Checked(const Value& v);
    // Writes the literal text of a value that passed the check; an array raises
    // TypeMismatchError.
    static void AppendLiteral(SqlWriter& writer, const Value& v);

  private:
    Value value_;
};

// The rule of a list of elements and plain values: an element renders itself; any other value is
// written as a literal (an object that is no element is refused as a literal is).
void WriteElementOrLiteral(SqlWriter& writer, const Value& item);

}  // namespace kestrel
