#pragma once

#include <string_view>

#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/model/Value.h"
#include "kestrel/model/ValueList.h"

namespace kestrel {

// The factories through which the library makes its tables, literals, keywords and lists, for
// the library itself and for a client that builds beyond the global SQL.
namespace SqlUtils {

Ref<SqlRelation> NewTable(std::u16string_view name);
// The element's ToSql; a missing element raises ObjectNotSetError.
Text ElementSql(const Ref<SqlElement>& element);
// Refuses object references (InvalidCallError, source "SqlLiteral").
Ref<SqlElement> NewLiteral(Value value);
Ref<SqlElement> NewKeyword(std::u16string_view text);
Ref<SqlCondition> NewBinaryCondition(Ref<SqlElement> left, std::u16string_view op,
                                     Ref<SqlElement> right);
Ref<SqlElement> NewElementList(Ref<ValueList> elements, std::u16string_view separator);
// The shared relation operations over a relation of any kind, a client's included.
Ref<SqlRelation> NewRelationBase(Ref<SqlRelation> relation);

}  // namespace SqlUtils

}  // namespace kestrel
