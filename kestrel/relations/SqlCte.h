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

    Text Name() override { return Text(name_.View()); }

    // Sets the definition of one made with columns, once. A definition that refers to this
    // expression is recursive: an anchor query and a recursive member joined by UnionAll.
    void Define(Ref<SqlRelation> body);

    const CompactText& CteName() const noexcept { return name_; }
    // "Id, ParentId, Depth", or empty when the definition names the columns.
    const CompactText& Columns() const noexcept { return columns_; }
    // The definition; null until Define.
    const SqlRelation* Body() const noexcept { return body_.get(); }
    bool Recursive() const noexcept { return recursive_; }

    // The statement whose WITH clause defines it while that statement is written (see
    // CommonTableExpressions.h), else null.
    const Object* DefinedBy() const noexcept { return definedBy_; }
    void SetDefinedBy(const Object* statement) const noexcept { definedBy_ = statement; }

  private:
    void Describe(SqlWriter& out) const override;

    CompactText columns_;
    std::size_t columnCount_ = 0;
    Ref<SqlRelation> body_;
    bool recursive_ = false;
    mutable const Object* definedBy_ = nullptr;
};

}  // namespace kestrel
