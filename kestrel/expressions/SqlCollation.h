#pragma once

#include <string_view>

#include "kestrel/expressions/ExpressionNode.h"

namespace kestrel {

// «expression COLLATE name». The name is one CollationName accepted. Clients see a
// SqlNamedFunction.
class SqlCollation final : public ExpressionNode<SqlField> {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::Collation;
    }
    SqlCollation(Ref<SqlElement> operand, CompactText name, CompactText alias = {});

    Ref<SqlField> As(std::u16string_view alias) override;

    const Ref<SqlElement>& Operand() const noexcept { return operand_; }
    // Whether `other` collates to the same collation (its operand and alias aside).
    bool SameName(const SqlCollation& other) const noexcept {
        return name_.View() == other.name_.View();
    }

    // `name` when it is a collation's name as T-SQL writes one: a letter, then letters, digits
    // and "_", at most 128 characters; else InvalidCallError.
    static CompactText CollationName(std::u16string_view name);

  private:
    void Describe(SqlWriter& out) const override;
    Ref<SqlElement> Bare() override;

    Ref<SqlElement> operand_;
    CompactText name_;
};

}  // namespace kestrel
