#include "kestrel/relations/SqlJoin.h"

#include "kestrel/model/PartRelease.h"
#include "kestrel/model/SqlJoinTypes.h"
#include "kestrel/render/SqlWriter.h"

#include "kestrel/model/Joined.h"

namespace kestrel {

SqlJoin::SqlJoin(std::shared_ptr<SqlRelation> left, std::shared_ptr<SqlRelation> right,
                 std::int32_t joinType, std::shared_ptr<SqlCondition> condition)
    : left_(std::move(left)),
      right_(std::move(right)),
      joinType_(joinType),
      condition_(std::move(condition)) {}

SqlJoin::~SqlJoin() {
    ReleaseOwnParts(*this);
}

Text SqlJoin::ToSql() {
    return SqlWriter::Render(*this);
}

void SqlJoin::WriteSql(SqlWriter& writer) {
    const bool aliased = !alias_.empty();
    if (aliased) {
        writer.Append(u"((SELECT * FROM ");
    }
    writer.Append(u"(");
    writer.Element(left_);
    // Any join type other than a left join is written as an inner join.
    writer.Append(joinType_ == LeftJoin ? u" LEFT JOIN " : u" INNER JOIN ");
    writer.Element(right_);
    writer.Append(u" ON ");
    writer.Element(condition_);
    writer.Append(u")");
    if (aliased) {
        writer.Append(Joined({u") ", alias_, u")"}));
    }
}

std::shared_ptr<SqlRelation> SqlJoin::As(Text alias) {
    alias_ = std::move(alias);
    return SharedFromThis<SqlRelation>(this);
}

void SqlJoin::DetachParts(ObjectParts& parts) {
    parts.push_back(std::move(left_));
    parts.push_back(std::move(right_));
    parts.push_back(std::move(condition_));
}

}  // namespace kestrel
