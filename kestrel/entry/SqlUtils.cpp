#include "kestrel/entry/SqlUtils.h"

#include "kestrel/expressions/SqlBinaryCondition.h"
#include "kestrel/expressions/SqlElementList.h"
#include "kestrel/expressions/SqlKeyword.h"
#include "kestrel/expressions/SqlLiteral.h"
#include "kestrel/model/Errors.h"
#include "kestrel/relations/SqlRelationBase.h"
#include "kestrel/relations/SqlTable.h"

namespace kestrel::SqlUtils {

Ref<SqlRelation> NewTable(std::u16string_view name) {
    return MakeRef<SqlTable>(name);
}

Text ElementSql(const Ref<SqlElement>& element) {
    if (!element) {
        throw ObjectNotSetError();
    }
    return element->ToSql();
}

Ref<SqlElement> NewLiteral(Value value) {
    return MakeRef<SqlLiteral>(std::move(value));
}

Ref<SqlElement> NewKeyword(std::u16string_view text) {
    return MakeRef<SqlKeyword>(CompactText(text));
}

Ref<SqlCondition> NewBinaryCondition(Ref<SqlElement> left, std::u16string_view op,
                                     Ref<SqlElement> right) {
    return MakeRef<SqlOwnOperatorCondition>(std::move(left), op, std::move(right));
}

Ref<SqlElement> NewElementList(Ref<ValueList> elements, std::u16string_view separator) {
    return MakeRef<SqlElementList>(std::move(elements), CompactText(separator));
}

Ref<SqlRelation> NewRelationBase(Ref<SqlRelation> relation) {
    return MakeRef<SqlRelationBase>(std::move(relation));
}

}  // namespace kestrel::SqlUtils
