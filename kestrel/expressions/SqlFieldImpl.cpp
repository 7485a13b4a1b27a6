#include "kestrel/expressions/SqlFieldImpl.h"

#include "kestrel/model/Errors.h"
#include "kestrel/model/PartRelease.h"
#include "kestrel/render/SqlWriter.h"

#include "kestrel/model/Joined.h"

namespace kestrel {

SqlFieldImpl::SqlFieldImpl(std::shared_ptr<SqlRelation> relation, Text name, Text alias)
    : relation_(std::move(relation)), name_(std::move(name)), alias_(std::move(alias)) {}

SqlFieldImpl::~SqlFieldImpl() {
    ReleaseOwnParts(*this);
}

Text SqlFieldImpl::ToSql() {
    return SqlWriter::Render(*this);
}

void SqlFieldImpl::WriteSql(SqlWriter& writer) {
    Text text;
    try {
        if (!relation_) {
            throw ObjectNotSetError();
        }
        text = relation_->Alias();
        if (text.empty()) {
            text = relation_->Name();
        }
    } catch (const KestrelError& error) {
        // The one place that rewrites an error: say which field could not be written.
        throw InvalidCallError(Joined(
            {u"Error generating SQL near field name '", name_, u"': ", error.Description()}));
    }
    if (!text.empty()) {
        text += u'.';
    }
    text += name_;
    if (!alias_.empty()) {
        text += u" AS ";
        text += alias_;
    }
    writer.Append(std::move(text));
}

std::shared_ptr<SqlField> SqlFieldImpl::As(Text alias) {
    return std::make_shared<SqlFieldImpl>(relation_, name_, std::move(alias));
}

void SqlFieldImpl::DetachParts(ObjectParts& parts) {
    parts.push_back(std::move(relation_));
}

}  // namespace kestrel
