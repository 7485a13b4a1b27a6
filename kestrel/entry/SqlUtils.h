#pragma once

#include <memory>

#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/model/Value.h"
#include "kestrel/model/ValueList.h"

namespace kestrel {

class SqlLiteral;
class SqlKeyword;
class SqlElementList;
class Grouping;
class ExpressionsImpl;

// The factories through which the library's classes make each other.
namespace SqlUtils {

std::shared_ptr<SqlRelation> NewTable(Text&& name);
// The element's ToSql; a missing element raises ObjectNotSetError.
Text ElementSql(const std::shared_ptr<SqlElement>& element);
// Refuses object references (InvalidCallError, source "SqlLiteral").
std::shared_ptr<SqlLiteral> NewLiteral(Value value);
std::shared_ptr<SqlKeyword> NewKeyword(Text text);
std::shared_ptr<SqlCondition> NewBinaryCondition(std::shared_ptr<SqlElement> left, Text op,
                                                 std::shared_ptr<SqlElement> right);
std::shared_ptr<SqlElementList> NewElementList(std::shared_ptr<ValueList> elements, Text separator);
std::shared_ptr<Grouping> NewGrouping(std::shared_ptr<SqlElement> element);
std::shared_ptr<SqlRelation> NewUnion(std::shared_ptr<SqlRelation> left,
                                      std::shared_ptr<SqlRelation> right);
std::shared_ptr<SqlRelation> NewUnionAll(std::shared_ptr<SqlRelation> left,
                                         std::shared_ptr<SqlRelation> right);
std::shared_ptr<SqlRelation> NewRelationBase(std::shared_ptr<SqlRelation> relation);
std::shared_ptr<ExpressionsImpl> NewExpressions(std::shared_ptr<SqlElement> left);

}  // namespace SqlUtils

}  // namespace kestrel
