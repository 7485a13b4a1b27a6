#include "kestrel/expressions/SqlElementList.h"

#include "kestrel/model/PartRelease.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

SqlElementList::SqlElementList(std::shared_ptr<ValueList> elements, Text separator)
    : elements_(std::move(elements)), separator_(std::move(separator)) {}

SqlElementList::~SqlElementList() {
    ReleaseOwnParts(*this);
}

Text SqlElementList::ToSql() {
    return SqlWriter::Render(*this);
}

void SqlElementList::WriteSql(SqlWriter& writer) {
    writer.List(elements_, ListItems::ElementsOrLiterals, separator_);
}

void SqlElementList::DetachParts(ObjectParts& parts) {
    parts.push_back(std::move(elements_));
}

}  // namespace kestrel
