#include "kestrel/expressions/SqlElementList.h"

#include "kestrel/expressions/SqlLiteral.h"
#include "kestrel/model/PartRelease.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

SqlElementList::SqlElementList(std::shared_ptr<ValueList>&& elements, Text&& separator)
    : Node(NodeRole::Element), elements_(std::move(elements)), separator_(std::move(separator)) {}

void SqlElementList::WriteSql(SqlWriter& writer) {
    writer.List(elements_.get(), separator_, WriteElementOrLiteral);
}

}  // namespace kestrel
