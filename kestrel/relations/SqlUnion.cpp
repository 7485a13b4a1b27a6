#include "kestrel/relations/SqlUnion.h"

#include "kestrel/model/Errors.h"
#include "kestrel/model/PartRelease.h"
#include "kestrel/render/SqlWriter.h"

#include "kestrel/model/Joined.h"

namespace kestrel {

SqlUnion::SqlUnion(std::shared_ptr<SqlRelation> left, std::shared_ptr<SqlRelation> right, bool all)
    : left_(std::move(left)), right_(std::move(right)), all_(all) {}

SqlUnion::~SqlUnion() {
    ReleaseOwnParts(*this);
}

Text SqlUnion::ToSql() {
    return SqlWriter::Render(*this);
}

void SqlUnion::WriteSql(SqlWriter& writer) {
    // Each operand stands in its own parentheses, as a grouping of it would write it.
    writer.Append(u"((");
    writer.Element(left_);
    writer.Append(all_ ? u") UNION ALL (" : u") UNION (");
    writer.Element(right_);
    writer.Append(u"))");
    if (!alias_.empty()) {
        writer.Append(Joined({u" ", alias_}));
    }
}

Text SqlUnion::Name() {
    throw InvalidCallError(
        u"A UNION relation cannot be referred to directly as part of a generated SQL statement. "
        u"Use an aliased UNION instead.");
}

std::shared_ptr<SqlRelation> SqlUnion::As(Text alias) {
    alias_ = std::move(alias);
    return SharedFromThis<SqlRelation>(this);
}

void SqlUnion::DetachParts(ObjectParts& parts) {
    parts.push_back(std::move(left_));
    parts.push_back(std::move(right_));
}

}  // namespace kestrel
