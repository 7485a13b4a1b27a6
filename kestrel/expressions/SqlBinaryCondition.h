#pragma once

#include <memory>
#include <string_view>

#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/Value.h"
#include "kestrel/render/Node.h"

namespace kestrel {

// An operator as the library writes it, with a space on each side (" = "): a text of the program,
// which a condition points at instead of keeping a copy.
struct SpacedOperator {
    std::u16string_view spaced;
    std::u16string_view Bare() const { return spaced.substr(1, spaced.size() - 2); }
};

// left operator right, with one space on each side of the operator and no parentheses.
class SqlBinaryCondition final : public Node, public SqlCondition {
  public:
    SqlBinaryCondition(std::shared_ptr<SqlElement> left, Text op,
                       std::shared_ptr<SqlElement> right);
    SqlBinaryCondition(std::shared_ptr<SqlElement> left, SpacedOperator op,
                       std::shared_ptr<SqlElement> right);
    // The right-hand side a plain value, written as its literal: what a comparison with a value
    // makes, without a literal object of its own.
    SqlBinaryCondition(std::shared_ptr<SqlElement> left, SpacedOperator op, Value literal);

    Text TypeName() const override { return u"SqlBinaryCondition"; }
    void WriteSql(SqlWriter& writer) override;
    void ContinueSql(SqlWriter& writer, std::uint32_t step) override;
    std::shared_ptr<SqlCondition> And(std::shared_ptr<SqlCondition> other) override;
    std::shared_ptr<SqlCondition> Or(std::shared_ptr<SqlCondition> other) override;
    void DetachParts(ObjectParts& parts) override;

  private:
    std::shared_ptr<SqlElement> left_;
    Value right_;                         // an element (as an object), or the value of a literal
    std::u16string_view spacedOperator_;  // " op ", in the program's texts or in ownOperator_
    std::unique_ptr<const Text> ownOperator_;
};

}  // namespace kestrel
