#include "kestrel/relations/ScalarQuery.h"

#include "kestrel/model/Cast.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/relations/QueryRules.h"
#include "kestrel/relations/SqlQueryImpl.h"
#include "kestrel/relations/SqlRelationBase.h"

namespace kestrel {
namespace {

// Whether a text of the caller's own selects every column: «*», «t.*».
bool EveryColumn(const Value& item) {
    if (item.Kind() != ValueKind::String) {
        return false;
    }
    const std::u16string_view text = item.StringValue();
    return text == u"*" || text.ends_with(u".*");
}

}  // namespace

Ref<SqlRelation> ScalarQuery(Ref<SqlRelation> relation, std::u16string_view operation) {
    if (!relation) {
        throw ObjectNotSetError();
    }
    if (Is<SqlRelationBase>(*relation)) {
        relation = Cast<SqlRelationBase>(relation.get())->Served();
    }
    if (!Is<SqlQueryImpl>(*relation)) {
        throw InvalidCallError(
            Joined({operation,
                    u" takes a query of one select item (Select one column): a table, join "
                    u"or set operation is no value; select the column from it"}));
    }
    const auto& query = Cast<SqlQueryImpl>(*relation);
    std::size_t items = 0;
    for (const Value& field : query.Fields()) {
        if (EveryColumn(field)) {
            throw InvalidCallError(Joined(
                {operation, u" takes a query of one select item, not *: Select the one column"}));
        }
        items += QueryRules::AddsNothing(field) ? 0 : 1;
    }
    if (items != 1) {
        throw InvalidCallError(Joined({operation,
                                       u" takes a query of one select item: SQL Server refuses a "
                                       u"subquery of more than one column as a value"}));
    }
    if (query.OrdersWithoutPicking()) {
        QueryRules::RefuseNestedOrderBy();
    }
    return relation;
}

}  // namespace kestrel
