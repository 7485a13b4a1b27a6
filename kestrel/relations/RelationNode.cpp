#include "kestrel/relations/RelationNode.h"

#include "kestrel/model/Errors.h"
#include "kestrel/relations/RelationOperations.h"
#include "kestrel/relations/RelationPlace.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

Text RelationNode::ToSql() {
    return SqlWriter::Render(*this);
}

Ref<SqlRelation> RelationNode::Where(Ref<SqlCondition> condition) {
    return RelationOperations::Where(Ref<SqlRelation>(this), std::move(condition));
}

Ref<SqlRelation> RelationNode::Select(ValueArray fields) {
    return RelationOperations::Select(Ref<SqlRelation>(this), std::move(fields));
}

Ref<SqlJoinBuilder> RelationNode::Join(Ref<SqlRelation> right, std::int32_t joinType) {
    return RelationOperations::Join(Ref<SqlRelation>(this), std::move(right), joinType);
}

Ref<SqlField> RelationNode::Field(std::u16string_view name) {
    return RelationOperations::Field(Ref<SqlRelation>(this), name);
}

Ref<SqlRelation> RelationNode::Union(Ref<SqlRelation> other) {
    return RelationOperations::Union(Ref<SqlRelation>(this), std::move(other), UnionKind::Distinct);
}

Ref<SqlRelation> RelationNode::UnionAll(Ref<SqlRelation> other) {
    return RelationOperations::Union(Ref<SqlRelation>(this), std::move(other), UnionKind::All);
}

Ref<SqlRelation> RelationNode::As(std::u16string_view alias) {
    alias_ = CompactText(alias);
    return Ref<SqlRelation>(this);
}

void RefuseUnaliasedSource(Kind kind) {
    throw InvalidCallError(
        kind == Kind::Union
            ? u"A Union, Intersect or Except used as a source needs an alias (As): SQL Server "
              u"refuses a derived table without one"
            : u"A query used as a source needs an alias (As): SQL Server refuses a derived table "
              u"without one");
}

std::u16string_view RelationNode::AliasOrNameError() {
    if (alias_.empty()) {
        Name();  // raises: without an alias there is nothing to qualify the fields with
    }
    return alias_;
}

}  // namespace kestrel
