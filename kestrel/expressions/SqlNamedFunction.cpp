#include "kestrel/expressions/SqlNamedFunction.h"

#include "kestrel/model/PartRelease.h"
#include "kestrel/render/SqlWriter.h"

#include "kestrel/model/Joined.h"

namespace kestrel {

SqlNamedFunction::SqlNamedFunction(Text name, std::shared_ptr<ValueList> arguments, Text alias,
                                   bool distinct, bool isOperator)
    : name_(std::move(name)),
      arguments_(std::move(arguments)),
      alias_(std::move(alias)),
      distinct_(distinct),
      isOperator_(isOperator) {}

SqlNamedFunction::~SqlNamedFunction() {
    ReleaseOwnParts(*this);
}

Text SqlNamedFunction::ToSql() {
    return SqlWriter::Render(*this);
}

void SqlNamedFunction::WriteSql(SqlWriter& writer) {
    if (isOperator_) {
        if (distinct_) {
            writer.Append(u"DISTINCT ");
        }
        writer.Append(u"(");
        writer.List(arguments_, ListItems::ElementsOrLiterals, name_);
    } else {
        writer.Append(name_);
        writer.Append(u"(");
        if (distinct_) {
            writer.Append(u"DISTINCT ");
        }
        writer.List(arguments_, ListItems::ElementsOrLiterals, u", ");
    }
    writer.Append(u")");
    if (!alias_.empty()) {
        writer.Append(Joined({u" AS ", alias_}));
    }
}

std::shared_ptr<SqlField> SqlNamedFunction::As(Text alias) {
    return std::make_shared<SqlNamedFunction>(name_, arguments_, std::move(alias), distinct_,
                                              isOperator_);
}

void SqlNamedFunction::DetachParts(ObjectParts& parts) {
    parts.push_back(std::move(arguments_));
}

}  // namespace kestrel
