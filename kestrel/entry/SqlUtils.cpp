#include "kestrel/entry/SqlUtils.h"

#include "kestrel/expressions/ExpressionsImpl.h"
#include "kestrel/expressions/Grouping.h"
#include "kestrel/expressions/SqlBinaryCondition.h"
#include "kestrel/expressions/SqlElementList.h"
#include "kestrel/expressions/SqlKeyword.h"
#include "kestrel/expressions/SqlLiteral.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/PartRelease.h"
#include "kestrel/relations/SqlRelationBase.h"
#include "kestrel/relations/SqlTable.h"
#include "kestrel/relations/SqlUnion.h"

namespace kestrel::SqlUtils {

std::shared_ptr<SqlRelation> NewTable(Text&& name) {
    return MakeObject<SqlTable>(std::move(name));
}

Text ElementSql(const std::shared_ptr<SqlElement>& element) {
    if (!element) {
        throw ObjectNotSetError();
    }
    return element->ToSql();
}

std::shared_ptr<SqlLiteral> NewLiteral(Value value) {
    return MakeObject<SqlLiteral>(std::move(value));
}

std::shared_ptr<SqlKeyword> NewKeyword(Text text) {
    return MakeObject<SqlKeyword>(std::move(text));
}

std::shared_ptr<SqlCondition> NewBinaryCondition(std::shared_ptr<SqlElement> left, Text op,
                                                 std::shared_ptr<SqlElement> right) {
    return MakeObject<SqlBinaryCondition>(std::move(left), std::move(op), std::move(right));
}

std::shared_ptr<SqlElementList> NewElementList(std::shared_ptr<ValueList> elements,
                                               Text separator) {
    return MakeObject<SqlElementList>(std::move(elements), std::move(separator));
}

std::shared_ptr<Grouping> NewGrouping(std::shared_ptr<SqlElement> element) {
    return MakeObject<Grouping>(std::move(element));
}

std::shared_ptr<SqlRelation> NewUnion(std::shared_ptr<SqlRelation> left,
                                      std::shared_ptr<SqlRelation> right) {
    return MakeObject<SqlUnion>(std::move(left), std::move(right), false);
}

std::shared_ptr<SqlRelation> NewUnionAll(std::shared_ptr<SqlRelation> left,
                                         std::shared_ptr<SqlRelation> right) {
    return MakeObject<SqlUnion>(std::move(left), std::move(right), true);
}

std::shared_ptr<SqlRelation> NewRelationBase(std::shared_ptr<SqlRelation> relation) {
    return MakeObject<SqlRelationBase>(std::move(relation));
}

std::shared_ptr<ExpressionsImpl> NewExpressions(std::shared_ptr<SqlElement> left) {
    return MakeObject<ExpressionsImpl>(std::move(left));
}

}  // namespace kestrel::SqlUtils
