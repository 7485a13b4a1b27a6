#pragma once

#include <string_view>

#include "kestrel/model/CompactText.h"
#include "kestrel/model/ValueArray.h"
#include "kestrel/relations/RelationNode.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

// A common table expression: a name for a query that the statement using it defines in its
// WITH clause. Where it stands it is written as a table is, by its name (and alias); the writer
// hoists its definition, «name [(columns)] AS (query)», into the one WITH clause at the top of
// the statement, however deep it is used (see CommonTableExpressions.h). Clients see a table.
class SqlCte final : public RelationNode {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept { return object.GetKind() == Kind::Cte; }
    // Defined at once by `body`, a relation of the library.
    SqlCte(std::u16string_view name, Ref<SqlRelation> body);
    // Named columns, defined later by Define (recursive when the definition refers to it).
    SqlCte(std::u16string_view name, const ValueArray& columns);
    // The recursive expression that `declared` stands for within `body`, its definition.
    SqlCte(Ref<SqlCte> declared, Ref<SqlRelation> body);

    Text Name() override { return Text(name_.View()); }

    // Sets the definition of one made with columns, once, and returns the expression defined. A
    // definition that refers to this expression is recursive (an anchor query and a recursive
    // member joined by UnionAll): then the expression defined is a new one, which holds the
    // definition, while this one stands for it within the definition only. So no expression
    // holds itself, and the last reference frees it as any other node.
    Ref<SqlRelation> Define(Ref<SqlRelation> body);

    const CompactText& CteName() const noexcept { return name_; }
    // "Id, ParentId, Depth", or empty when the definition names the columns.
    const CompactText& Columns() const noexcept { return columns_; }
    // The definition; null until Define.
    const SqlRelation* Body() const noexcept { return body_.get(); }
    bool Recursive() const noexcept { return recursive_; }
    // Of a recursive expression: the one its definition refers to it by.
    const SqlCte* Declared() const noexcept { return declared_.get(); }
    // Of one made with columns: whether a recursive expression was defined for it.
    bool StandsForRecursive() const noexcept { return standsForRecursive_; }

    // The statement whose WITH clause defines it while that statement is written (see
    // CommonTableExpressions.h), else null.
    const Object* DefinedBy() const noexcept { return definedBy_; }
    void SetDefinedBy(const Object* statement) const noexcept { definedBy_ = statement; }

  private:
    void Describe(SqlWriter& out) const override;

    CompactText columns_;
    std::size_t columnCount_ = 0;
    Ref<SqlRelation> body_;
    Ref<SqlCte> declared_;
    bool recursive_ = false;
    bool standsForRecursive_ = false;
    mutable const Object* definedBy_ = nullptr;
};

}  // namespace kestrel
