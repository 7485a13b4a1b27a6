#include "kestrel/expressions/SqlNamedFunction.h"

#include "kestrel/expressions/SqlLiteral.h"
#include "kestrel/model/PartRelease.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

SqlNamedFunction::SqlNamedFunction(Text name, std::shared_ptr<ValueList> arguments, Text alias,
                                   bool distinct, bool isOperator)
    : name_(std::move(name)),
      arguments_(std::move(arguments)),
      alias_(std::move(alias)),
      distinct_(distinct),
      isOperator_(isOperator) {}

void SqlNamedFunction::WriteSql(SqlWriter& writer) {
    if (isOperator_) {
        if (distinct_) {
            writer.Append(u"DISTINCT ");
        }
        writer.Append(u"(");
        writer.List(arguments_.get(), name_, WriteElementOrLiteral);
    } else {
        writer.Append(name_);
        writer.Append(u"(");
        if (distinct_) {
            writer.Append(u"DISTINCT ");
        }
        writer.List(arguments_.get(), u", ", WriteElementOrLiteral);
    }
    writer.Append(u")");
    if (!alias_.empty()) {
        writer.Append(u" AS ");
        writer.Append(alias_);
    }
}

std::shared_ptr<SqlField> SqlNamedFunction::As(Text alias) {
    return MakeObject<SqlNamedFunction>(name_, arguments_, std::move(alias), distinct_,
                                        isOperator_);
}

}  // namespace kestrel
