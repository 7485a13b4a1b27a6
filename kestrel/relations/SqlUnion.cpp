#include "kestrel/relations/SqlUnion.h"

#include "kestrel/model/Errors.h"
#include "kestrel/model/PartRelease.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

SqlUnion::SqlUnion(std::shared_ptr<SqlRelation> left, std::shared_ptr<SqlRelation> right, bool all)
    : left_(std::move(left)), right_(std::move(right)), all_(all) {}

void SqlUnion::WriteSql(SqlWriter& writer) {
    // Each operand stands in its own parentheses, as a grouping of it would write it.
    writer.Append(u"((");
    writer.Part(left_.get());
    writer.Append(all_ ? u") UNION ALL (" : u") UNION (");
    writer.Part(right_.get());
    writer.Append(u"))");
    if (!alias_.empty()) {
        writer.Finish(*this, 0);
    }
}

void SqlUnion::ContinueSql(SqlWriter& writer, std::uint32_t) {
    writer.Write(u' ');
    writer.Write(alias_);
}

Text SqlUnion::Name() {
    throw InvalidCallError(
        u"A UNION relation cannot be referred to directly as part of a generated SQL statement. "
        u"Use an aliased UNION instead.");
}

std::u16string_view SqlUnion::Qualifier(Text&) {
    if (alias_.empty()) {
        Name();  // raises: without an alias there is nothing to qualify the fields with
    }
    return alias_;
}

std::shared_ptr<SqlRelation> SqlUnion::As(Text alias) {
    alias_ = std::move(alias);
    return Self();
}

}  // namespace kestrel
