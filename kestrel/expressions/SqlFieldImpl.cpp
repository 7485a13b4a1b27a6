#include "kestrel/expressions/SqlFieldImpl.h"

#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/model/PartRelease.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

SqlFieldImpl::SqlFieldImpl(std::shared_ptr<SqlRelation>&& relation, Text&& name)
    : relation_(std::move(relation)), name_(std::move(name)) {}

SqlFieldImpl::SqlFieldImpl(std::shared_ptr<SqlRelation>&& relation, Text&& name, Text&& alias)
    : relation_(std::move(relation)), name_(std::move(name)), alias_(std::move(alias)) {}

void SqlFieldImpl::WriteSql(SqlWriter& writer) {
    Text scratch;
    std::u16string_view qualifier;
    try {
        if (!relation_) {
            throw ObjectNotSetError();
        }
        qualifier = relation_->Qualifier(scratch);
    } catch (const KestrelError& error) {
        // The one place that rewrites an error: say which field could not be written.
        throw InvalidCallError(Joined(
            {u"Error generating SQL near field name '", name_, u"': ", error.Description()}));
    }
    if (!qualifier.empty()) {
        writer.Write(qualifier);
        writer.Write(u'.');
    }
    writer.Write(name_);
    if (!alias_.empty()) {
        writer.Write(u" AS ");
        writer.Write(alias_);
    }
}

std::shared_ptr<SqlField> SqlFieldImpl::As(Text alias) {
    return MakeObject<SqlFieldImpl>(std::shared_ptr<SqlRelation>(relation_), Text(name_),
                                    std::move(alias));
}

}  // namespace kestrel
