#include "kestrel/relations/SqlQueryImpl.h"

#include "kestrel/entry/SqlUtils.h"
#include "kestrel/model/Collection.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/PartRelease.h"
#include "kestrel/model/SqlCondition.h"
#include "kestrel/relations/SqlJoinBuilderImpl.h"
#include "kestrel/render/SqlWriter.h"

#include "kestrel/model/Joined.h"

namespace kestrel {

SqlQueryImpl::SqlQueryImpl(std::shared_ptr<SqlRelation> relation, std::shared_ptr<ValueList> fields,
                           std::shared_ptr<SqlCondition> condition)
    : relation_(std::move(relation)), fields_(std::move(fields)), conditions_(NewCollection()) {
    if (condition) {
        conditions_->Add(Value(std::move(condition)));
    }
}

SqlQueryImpl::~SqlQueryImpl() {
    ReleaseOwnParts(*this);
}

Text SqlQueryImpl::ToSql() {
    return SqlWriter::Render(*this);
}

void SqlQueryImpl::WriteSql(SqlWriter& writer) {
    const bool aliased = !alias_.empty();
    if (aliased) {
        writer.Append(u"(");
    }
    writer.Append(u"SELECT ");
    writer.List(fields_, ListItems::FieldsOrRawText, u", ");
    writer.Append(u" FROM ");
    writer.Element(relation_);
    if (conditions_->Count() > 0) {
        writer.Append(u" WHERE ");
        writer.List(conditions_, ListItems::Elements, u" AND ");
    }
    if (aliased) {
        writer.Append(Joined({u") ", alias_}));
    }
}

std::shared_ptr<SqlRelation> SqlQueryImpl::Where(std::shared_ptr<SqlCondition> condition) {
    conditions_->Add(Value(std::move(condition)));
    return SharedFromThis<SqlRelation>(this);
}

std::shared_ptr<SqlJoinBuilder> SqlQueryImpl::Join(std::shared_ptr<SqlRelation> right,
                                                   std::int32_t joinType) {
    return std::make_shared<SqlJoinBuilderImpl>(SharedFromThis<SqlRelation>(this), std::move(right),
                                                joinType);
}

std::shared_ptr<SqlRelation> SqlQueryImpl::Union(std::shared_ptr<SqlRelation> other) {
    return SqlUtils::NewUnion(SharedFromThis<SqlRelation>(this), std::move(other));
}

std::shared_ptr<SqlRelation> SqlQueryImpl::UnionAll(std::shared_ptr<SqlRelation> other) {
    return SqlUtils::NewUnionAll(SharedFromThis<SqlRelation>(this), std::move(other));
}

Text SqlQueryImpl::Name() {
    throw InvalidCallError(Joined({u"Name is not implemented for ", TypeName()}));
}

std::shared_ptr<SqlRelation> SqlQueryImpl::As(Text alias) {
    alias_ = std::move(alias);
    return SharedFromThis<SqlRelation>(this);
}

void SqlQueryImpl::DetachParts(ObjectParts& parts) {
    parts.push_back(std::move(relation_));
    parts.push_back(std::move(fields_));
    parts.push_back(std::move(conditions_));
}

}  // namespace kestrel
