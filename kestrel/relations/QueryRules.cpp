#include "kestrel/relations/QueryRules.h"

#include <string_view>

#include "kestrel/expressions/ExpressionOperand.h"
#include "kestrel/expressions/ExpressionParts.h"
#include "kestrel/expressions/SqlFieldImpl.h"
#include "kestrel/expressions/SqlNamedFunction.h"
#include "kestrel/expressions/SqlOrdering.h"
#include "kestrel/expressions/SqlRaw.h"
#include "kestrel/expressions/SqlSubquery.h"
#include "kestrel/expressions/SqlWindowFunction.h"
#include "kestrel/model/Cast.h"
#include "kestrel/model/Collection.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/NamedRelation.h"
#include "kestrel/relations/SqlQueryImpl.h"
#include "kestrel/relations/SqlUnion.h"

#include "kestrel/util/Names.h"

namespace kestrel::QueryRules {
namespace {

// The expression an ORDER BY item orders by: the field of an ordering.
const Object* Ordered(const Value& item) {
    const Object* object = item.ObjectPointer();
    if (Is<SqlOrdering>(object)) {
        return Cast<SqlOrdering>(object)->Element().get();
    }
    return object;
}

// Whether two of the library's fields or calls write the same expression: the same column of the
// same relation (or of relations that qualify it alike), the same call, or the same operation of
// the expressions over parts that are the same (looked into to a bounded depth).
bool SameExpression(const Object* a, const Object* b, int depth = 0) {
    if (a == b) {
        return a != nullptr;
    }
    if (a == nullptr || b == nullptr) {
        return false;
    }
    if (Is<SqlFieldImpl>(*a) && Is<SqlFieldImpl>(*b)) {
        const auto& x = Cast<SqlFieldImpl>(*a);
        const auto& y = Cast<SqlFieldImpl>(*b);
        if (!SameNameCaseAside(x.Name(), y.Name())) {
            return false;
        }
        const SqlRelation* r = x.Relation().get();
        const SqlRelation* s = y.Relation().get();
        if (r == s) {
            return true;
        }
        const auto named = [](const SqlRelation* relation) {
            return relation != nullptr &&
                   (relation->GetKind() == Kind::Table || relation->GetKind() == Kind::Join);
        };
        return named(r) && named(s) &&
               SameNameCaseAside(Cast<NamedRelation>(r)->QualifierText(),
                                 Cast<NamedRelation>(s)->QualifierText());
    }
    if (Is<SqlNamedFunction>(*a) && Is<SqlNamedFunction>(*b)) {
        return Cast<SqlNamedFunction>(*a).SameCall(Cast<SqlNamedFunction>(*b));
    }
    if (Is<SqlWindowFunction>(*a) && Is<SqlWindowFunction>(*b)) {
        return Cast<SqlWindowFunction>(*a).SameWindowFunction(Cast<SqlWindowFunction>(*b));
    }
    return IsExpression(a) && IsExpression(b) && depth < 32 &&
           SameExpressionWritten(*a, *b, [depth](const Object* x, const Object* y) {
               return SameExpression(x, y, depth + 1);
           });
}

// Whether a select list item is one of the library's fields or calls, whose expression is known.
bool Known(const Value& field) {
    const Object* object = field.ObjectPointer();
    return object != nullptr && !object->IsForeign() &&
           (Is<SqlFieldImpl>(*object) || Is<SqlNamedFunction>(*object) ||
            Is<SqlSubquery>(*object) || Is<SqlRaw>(*object) || Is<SqlWindowFunction>(*object));
}

// The name a derived table's column has: a field's alias or its own name, a call's alias; a text
// of the caller's own is the name after its last point. Empty for a call without an alias.
std::u16string_view ColumnName(const Value& field) {
    if (field.Kind() == ValueKind::String) {
        const std::u16string_view text = field.StringValue();
        const std::size_t point = text.rfind(u'.');
        return point == std::u16string_view::npos ? text : text.substr(point + 1);
    }
    const Object* object = field.ObjectPointer();
    if (Is<SqlNamedFunction>(*object)) {
        return Cast<SqlNamedFunction>(*object).AliasName();
    }
    if (Is<SqlSubquery>(*object)) {
        return Cast<SqlSubquery>(*object).AliasName().View();
    }
    if (Is<SqlRaw>(*object)) {
        return Cast<SqlRaw>(*object).AliasName().View();
    }
    if (IsExpression(object)) {
        return ExpressionAlias(*object);
    }
    if (Is<SqlAliasedField>(*object)) {
        return Cast<SqlAliasedField>(*object).AliasName().View();
    }
    if (Is<SqlWindowFunction>(*object)) {
        return Cast<SqlWindowFunction>(*object).AliasName().View();
    }
    return Cast<SqlFieldImpl>(*object).Name().View();
}

// Whether a select list item is a text of the caller's own that names one column ("Id", "t.Id").
bool PlainName(const Value& field) {
    if (field.Kind() != ValueKind::String || field.StringValue().empty()) {
        return false;
    }
    for (const char16_t c : field.StringValue()) {
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                            (c >= u'0' && c <= u'9') || c == u'_' || c == u'.';
        if (!letter) {
            return false;
        }
    }
    return true;
}

// SQL Server's aggregate functions.
bool IsAggregate(std::u16string_view name) {
    static constexpr std::u16string_view kAggregates[] = {u"APPROX_COUNT_DISTINCT",
                                                          u"AVG",
                                                          u"CHECKSUM_AGG",
                                                          u"COUNT",
                                                          u"COUNT_BIG",
                                                          u"GROUPING",
                                                          u"GROUPING_ID",
                                                          u"MAX",
                                                          u"MIN",
                                                          u"STDEV",
                                                          u"STDEVP",
                                                          u"STRING_AGG",
                                                          u"SUM",
                                                          u"VAR",
                                                          u"VARP"};
    for (const std::u16string_view aggregate : kAggregates) {
        if (SameNameCaseAside(name, aggregate)) {
            return true;
        }
    }
    return false;
}

// What an item's expression holds, through the arguments of its calls. What is not the library's
// own (a client's element or list), or lies deeper than is worth looking (a call within itself,
// say), counts as a column: it is never refused.
struct Holdings {
    bool column = false;
    bool aggregate = false;
    bool subquery = false;
};

// Most items are a field, or a call of a few fields and values: walked on the machine stack to
// a bounded depth and number of parts, without allocating.
void Walk(const Object* object, Holdings& found, int depth, int& budget) {
    if (object == nullptr) {
        return;
    }
    if (--budget < 0 || depth > 32) {
        found.column = true;
        return;
    }
    switch (object->GetKind()) {
        case Kind::Field:
        case Kind::AliasedField:
            found.column = true;
            return;
        case Kind::Ordering:
            Walk(Cast<SqlOrdering>(object)->Element().get(), found, depth + 1, budget);
            return;
        case Kind::Function: {
            const auto& call = Cast<SqlNamedFunction>(*object);
            found.aggregate = found.aggregate || IsAggregate(call.Name());
            const ValueList* arguments = call.Arguments();
            if (!Is<Collection>(arguments)) {
                found.column = true;
                return;
            }
            for (const Value& argument : Cast<Collection>(arguments)->Items()) {
                Walk(argument.ObjectPointer(), found, depth + 1, budget);
            }
            return;
        }
        case Kind::Raw:
            // The caller's text is read as holding nothing: what it holds is known by its
            // elements.
            for (const Value& value : Cast<SqlRaw>(*object).Values()) {
                Walk(value.ObjectPointer(), found, depth + 1, budget);
            }
            return;
        case Kind::Subquery:
        case Kind::Table:
        case Kind::Query:
        case Kind::Join:
        case Kind::Union:
        case Kind::Cte:
            found.subquery = true;
            return;
        case Kind::Literal:
        case Kind::Keyword:
            return;
        case Kind::ColumnComparison:
            found.column = true;
            break;
        default:
            break;
    }
    // The expressions' operands, as a call's arguments, and a CASE's conditions: what they hold
    // their holder holds.
    const bool visited =
        VisitExpressionParts(*object, [&found, depth, &budget](const Object* part) {
            Walk(part, found, depth + 1, budget);
            return budget >= 0;
        });
    if (!visited) {
        found.column = true;  // a client's element, a list: never refused
    }
}

Holdings HoldingsOf(const Value& item) {
    // Most items are a column, or an ordering of one.
    const Object* object = Ordered(item);
    if (Is<SqlFieldImpl>(object)) {
        return {true, false, false};
    }
    Holdings found;
    int budget = 256;
    Walk(item.ObjectPointer(), found, 0, budget);
    return found;
}

// The query whose select list names a set operation's columns: its first operand's, through
// nested set operations; null when that is no query of the library.
const SqlQueryImpl* FirstOperand(const Object& setOperation) {
    const Object* first = &setOperation;
    while (Is<SqlUnion>(first)) {
        first = Cast<SqlUnion>(first)->Left().get();
    }
    return Is<SqlQueryImpl>(first) ? Cast<SqlQueryImpl>(first) : nullptr;
}

}  // namespace

void CheckGroupBy(const ValueVector& groupBy) {
    for (const Value& item : groupBy) {
        const Holdings holds = HoldingsOf(item);
        if (holds.aggregate || holds.subquery) {
            throw InvalidCallError(
                u"GroupBy takes no aggregate (COUNT, SUM, ...) or subquery: SQL Server refuses "
                u"them in a GROUP BY item");
        }
        if (!holds.column) {
            throw InvalidCallError(
                u"GroupBy takes expressions of columns: SQL Server refuses a GROUP BY item of "
                u"values alone");
        }
    }
}

void CheckOrderByItems(const ValueVector& orderBy) {
    for (const Value& item : orderBy) {
        const Holdings holds = HoldingsOf(item);
        if (!holds.column && !holds.subquery) {
            throw InvalidCallError(
                u"OrderBy takes expressions of columns: SQL Server refuses an ORDER BY item of "
                u"values alone");
        }
    }
}

void CheckDerivedColumns(const Object& setOperation) {
    if (const SqlQueryImpl* first = FirstOperand(setOperation)) {
        CheckDerivedColumns(first->Fields());
    }
}

bool AddsNothing(const Value& field) noexcept {
    return field.IsNull() || field.IsEmpty() ||
           (field.Kind() == ValueKind::String && field.StringValue().empty());
}

void RefuseEmptySelectList() {
    throw InvalidCallError(
        u"A select list needs at least one field: Select was given none that writes any");
}

void RefuseNestedOrderBy() {
    throw InvalidCallError(
        u"ORDER BY in a subquery, derived table, IN list or set operation needs TOP or Offset: "
        u"SQL Server refuses it");
}

void CheckOneColumn(const ValueVector& fields) {
    std::size_t columns = 0;
    for (const Value& field : fields) {
        columns += AddsNothing(field) ? 0 : 1;
    }
    if (columns > 1) {
        throw InvalidCallError(
            u"A query used as a value (compared, in an IN list, as an argument) selects one "
            u"column: SQL Server refuses a subquery of more than one there (Msg 116)");
    }
}

void CheckOneColumn(const Object& setOperation) {
    if (const SqlQueryImpl* first = FirstOperand(setOperation)) {
        CheckOneColumn(first->Fields());
    }
}

void CheckOrderBy(const ValueVector& orderBy, const ValueVector& fields, bool distinct) {
    for (std::size_t i = 1; i < orderBy.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (SameExpression(Ordered(orderBy[i]), Ordered(orderBy[j]))) {
                throw InvalidCallError(
                    u"OrderBy names each column once: SQL Server refuses an ORDER BY that names "
                    u"the same column twice");
            }
        }
    }
    if (!distinct) {
        return;
    }
    for (const Value& field : fields) {
        if (!Known(field) && !PlainName(field) && !IsExpression(field.ObjectPointer())) {
            return;  // a text of the caller's own, "*" say, may hold any column
        }
    }
    for (const Value& item : orderBy) {
        const Object* ordered = Ordered(item);
        bool selected = false;
        for (const Value& field : fields) {
            selected = selected || SameExpression(ordered, field.ObjectPointer()) ||
                       (PlainName(field) && Is<SqlFieldImpl>(ordered) &&
                        SameNameCaseAside(ColumnName(field), Cast<SqlFieldImpl>(ordered)->Name()));
        }
        if (!selected) {
            throw InvalidCallError(
                u"A DISTINCT query orders only by what its select list holds: SQL Server refuses "
                u"ORDER BY items that are not in the select list of a SELECT DISTINCT");
        }
    }
}

void CheckDerivedColumns(const ValueVector& fields) {
    // The expressions (arithmetic, CASE, ...) are named by their alias, as calls are.
    const auto named = [](const Value& field) {
        return Known(field) || IsExpression(field.ObjectPointer());
    };
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!named(fields[i]) &&
            (fields[i].Kind() != ValueKind::String || fields[i].StringValue().empty())) {
            continue;  // a client's field, Null, Empty, no text: no column, or none known here
        }
        const std::u16string_view name = ColumnName(fields[i]);
        if (name.empty()) {
            throw InvalidCallError(
                u"A derived table names every column: give each function call in the select list "
                u"of a query used as a source an alias (As)");
        }
        if (name == u"*") {
            continue;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if ((named(fields[j]) || fields[j].Kind() == ValueKind::String) &&
                SameNameCaseAside(ColumnName(fields[j]), name)) {
                throw InvalidCallError(
                    u"A derived table names each column once: give one of two columns of the same "
                    u"name in the select list of a query used as a source an alias (As)");
            }
        }
    }
}

}  // namespace kestrel::QueryRules
