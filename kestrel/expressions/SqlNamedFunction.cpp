#include "kestrel/expressions/SqlNamedFunction.h"

#include "kestrel/expressions/FieldComparisons.h"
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

FieldComparisons SqlNamedFunction::Comparisons() {
    return FieldComparisons(SharedFromThis<SqlElement>(this));
}

std::shared_ptr<SqlCondition> SqlNamedFunction::Eq(Value other) {
    return Comparisons().Eq(other);
}

std::shared_ptr<SqlCondition> SqlNamedFunction::NotEq(Value other) {
    return Comparisons().NotEq(other);
}

std::shared_ptr<SqlCondition> SqlNamedFunction::Lt(Value other) {
    return Comparisons().Lt(other);
}

std::shared_ptr<SqlCondition> SqlNamedFunction::Gt(Value other) {
    return Comparisons().Gt(other);
}

std::shared_ptr<SqlCondition> SqlNamedFunction::Lte(Value other) {
    return Comparisons().Lte(other);
}

std::shared_ptr<SqlCondition> SqlNamedFunction::Gte(Value other) {
    return Comparisons().Gte(other);
}

std::shared_ptr<SqlCondition> SqlNamedFunction::Like(Value other) {
    return Comparisons().Like(other);
}

std::shared_ptr<SqlCondition> SqlNamedFunction::NotLike(Value other) {
    return Comparisons().NotLike(other);
}

std::shared_ptr<SqlCondition> SqlNamedFunction::In(ValueArray list) {
    return Comparisons().In(std::move(list));
}

std::shared_ptr<SqlCondition> SqlNamedFunction::NotIn(ValueArray list) {
    return Comparisons().NotIn(std::move(list));
}

void SqlNamedFunction::DetachParts(ObjectParts& parts) {
    parts.push_back(std::move(arguments_));
}

}  // namespace kestrel
