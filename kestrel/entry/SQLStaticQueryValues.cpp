// SQL's words for queries and keywords as values, and for the caller's own SQL with values.
#include "kestrel/entry/SQLStatic.h"
#include "kestrel/expressions/ArgumentWords.h"
#include "kestrel/expressions/SqlRaw.h"
#include "kestrel/expressions/SqlSubquery.h"
#include "kestrel/model/Errors.h"
#include "kestrel/relations/QueryRules.h"
#include "kestrel/relations/ScalarQuery.h"
#include "kestrel/relations/SqlQueryImpl.h"
#include "kestrel/util/Utils.h"

namespace kestrel {
namespace {

// Raw's values: an array of Variant (one dimension, any lower bound), one value, or none.
ValueVector RawValues(const Value& values) {
    if (values.IsEmpty()) {
        return {};
    }
    if (!values.IsArray()) {
        ValueVector one;
        one.push_back(values);
        return one;
    }
    const ValueArray& array = values.ArrayValue();
    if (!array.IsVariantArray() || array.Bounds().size() != 1) {
        throw InvalidCallError(
            u"Raw takes its values as a one-dimensional array of Variant (Array(a, b))");
    }
    return array.Elements();
}

}  // namespace

Ref<SqlElement> SQLStatic::Star() {
    return ArgumentWords::Star();
}

Ref<SqlElement> SQLStatic::DatePart(std::u16string_view name) {
    return ArgumentWords::DatePart(name);
}

Ref<SqlField> SQLStatic::Subquery(Ref<SqlRelation> query) {
    return MakeRef<SqlSubquery>(ScalarQuery(std::move(query), u"Subquery"));
}

Ref<SqlRelation> SQLStatic::Select(ValueArray items) {
    ValueVector list = Utils::ArgumentsOf(std::move(items));
    bool writes = false;
    for (const Value& item : list) {
        ArgumentWords::RefuseIfWord(item);
        if (item.Kind() == ValueKind::String && item.StringValue() == u"*") {
            // SQL Server's Msg 263: there is no table to take the columns of.
            throw InvalidCallError(u"A SELECT without FROM selects values, not *: Select them");
        }
        writes = writes || !QueryRules::AddsNothing(item);
    }
    if (!writes) {
        QueryRules::RefuseEmptySelectList();
    }
    return MakeRef<SqlQueryImpl>(nullptr, std::move(list), nullptr);
}

Ref<SqlField> SQLStatic::Raw(std::u16string_view text, const Value& values) {
    return SqlRaw::Make(text, RawValues(values));
}

}  // namespace kestrel
