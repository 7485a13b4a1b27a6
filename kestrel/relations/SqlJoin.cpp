#include "kestrel/relations/SqlJoin.h"

#include "kestrel/model/PartRelease.h"
#include "kestrel/model/SqlJoinTypes.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

SqlJoin::SqlJoin(std::shared_ptr<SqlRelation>&& left, std::shared_ptr<SqlRelation>&& right,
                 std::int32_t joinType, std::shared_ptr<SqlCondition>&& condition)
    : left_(std::move(left)),
      right_(std::move(right)),
      condition_(std::move(condition)),
      joinType_(joinType) {}

void SqlJoin::WriteSql(SqlWriter& writer) {
    const bool aliased = !alias_.empty();
    if (aliased) {
        writer.Append(u"((SELECT * FROM ");
    }
    writer.Append(u"(");
    writer.Part(left_.get());
    // Any join type other than a left join is written as an inner join.
    writer.Append(joinType_ == LeftJoin ? u" LEFT JOIN " : u" INNER JOIN ");
    writer.Part(right_.get());
    writer.Append(u" ON ");
    writer.Part(condition_.get());
    writer.Append(u")");
    if (aliased) {
        writer.Finish(*this, 0);
    }
}

void SqlJoin::ContinueSql(SqlWriter& writer, std::uint32_t) {
    writer.Write(u") ");
    writer.Write(alias_);
    writer.Write(u')');
}

std::u16string_view SqlJoin::Qualifier(Text&) {
    return alias_;
}

std::shared_ptr<SqlRelation> SqlJoin::As(Text alias) {
    alias_ = std::move(alias);
    return Self();
}

}  // namespace kestrel
