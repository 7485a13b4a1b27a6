#include "kestrel/relations/SqlQueryImpl.h"

#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/model/PartRelease.h"
#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/ToText.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

namespace {

// A selected item: a field renders itself; any other value is raw SQL through the to-text
// conversion, Null and Empty adding nothing.
void WriteFieldOrRawText(SqlWriter& writer, const Value& item) {
    if (Object* object = item.ObjectPointer()) {
        Node* node = object->LibraryNode();
        if (node ? node->Role() == NodeRole::Field : object->AsField() != nullptr) {
            writer.Part(object);
            return;
        }
    }
    if (item.Kind() == ValueKind::String) {
        writer.Write(item.StringValue());
    } else if (!item.IsNull() && !item.IsEmpty()) {
        writer.Write(ToText(item));
    }
}

// A condition of the WHERE clause: it must be an element.
void WriteCondition(SqlWriter& writer, const Value& item) {
    if (!item.IsObject()) {
        throw TypeMismatchError();
    }
    writer.Part(item.ObjectPointer());
}

}  // namespace

SqlQueryImpl::SqlQueryImpl(std::shared_ptr<SqlRelation>&& relation,
                           std::shared_ptr<ValueList>&& fields,
                           std::shared_ptr<SqlCondition>&& condition)
    : relation_(std::move(relation)), fields_(std::move(fields)) {
    if (condition) {
        conditions_.Add(Value(std::move(condition)));
    }
}

void SqlQueryImpl::WriteSql(SqlWriter& writer) {
    const bool aliased = !alias_.empty();
    if (aliased) {
        writer.Append(u"(");
    }
    writer.Append(u"SELECT ");
    writer.List(fields_.get(), u", ", WriteFieldOrRawText);
    writer.Append(u" FROM ");
    writer.Part(relation_.get());
    if (conditions_.Count() > 0) {
        writer.Append(u" WHERE ");
        writer.List(&conditions_, u" AND ", WriteCondition);
    }
    if (aliased) {
        writer.Finish(*this, 0);
    }
}

void SqlQueryImpl::ContinueSql(SqlWriter& writer, std::uint32_t) {
    writer.Write(u") ");
    writer.Write(alias_);
}

std::shared_ptr<SqlRelation> SqlQueryImpl::Where(std::shared_ptr<SqlCondition> condition) {
    conditions_.Add(Value(std::move(condition)));
    return Self();
}

Text SqlQueryImpl::Name() {
    throw InvalidCallError(Joined({u"Name is not implemented for ", TypeName()}));
}

std::u16string_view SqlQueryImpl::Qualifier(Text&) {
    if (alias_.empty()) {
        Name();  // raises: without an alias there is nothing to qualify the fields with
    }
    return alias_;
}

std::shared_ptr<SqlRelation> SqlQueryImpl::As(Text alias) {
    alias_ = std::move(alias);
    return Self();
}

}  // namespace kestrel
