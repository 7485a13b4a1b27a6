#include "kestrel/expressions/ComparableField.h"

#include "kestrel/expressions/ExpressionsImpl.h"
#include "kestrel/render/SqlWriter.h"
#include "kestrel/model/Collection.h"
#include "kestrel/model/Errors.h"
#include "kestrel/util/Utils.h"

namespace kestrel {
namespace {

// The extension (issue 24): an item of the list that is an array is expanded into the list, so
// that a pick list built at run time reaches In («o.Id IN (1, 2, 3)» from In(Array(1, 2, 3))).
// Only a one-dimensional array is expanded; an empty one adds nothing (all empty, the list is
// the spec's empty list). Lists without an array item are kept as they are.
Ref<ValueList> ExpandArrays(Ref<ValueList> items) {
    const std::vector<Value>* stored = items->Stored();
    if (stored == nullptr) {
        return items;
    }
    bool any = false;
    for (const Value& item : *stored) {
        any = any || item.IsArray();
    }
    if (!any) {
        return items;
    }
    std::vector<Value> expanded;
    for (const Value& item : *stored) {
        if (!item.IsArray()) {
            expanded.push_back(item);
            continue;
        }
        const ValueArray& array = item.ArrayValue();
        if (array.Bounds().size() != 1) {
            throw InvalidCallError(u"In and NotIn expand a one-dimensional array only");
        }
        for (const Value& element : array.Elements()) {
            if (element.IsArray()) {
                throw InvalidCallError(u"In and NotIn expand an array of values and elements only");
            }
            expanded.push_back(element);
        }
    }
    return MakeRef<Collection>(std::move(expanded));
}

}  // namespace

Text ComparableField::ToSql() {
    return SqlWriter::Render(*this);
}

void ComparableField::DescribeAlias(SqlWriter& out) const {
    if (!alias_.empty()) {
        out.Fixed(u" AS ");
        out.Fixed(alias_);
    }
}

Ref<SqlCondition> ComparableField::Eq(Value other) {
    return ExpressionsImpl::EqualityOrNull(Ref<SqlElement>(this), Operator::Equal, Operator::Is,
                                           std::move(other));
}

Ref<SqlCondition> ComparableField::NotEq(Value other) {
    return ExpressionsImpl::EqualityOrNull(Ref<SqlElement>(this), Operator::NotEqual,
                                           Operator::IsNot, std::move(other));
}

Ref<SqlCondition> ComparableField::Lt(Value other) {
    return ExpressionsImpl::Compare(Ref<SqlElement>(this), Operator::Less, std::move(other));
}

Ref<SqlCondition> ComparableField::Gt(Value other) {
    return ExpressionsImpl::Compare(Ref<SqlElement>(this), Operator::Greater, std::move(other));
}

Ref<SqlCondition> ComparableField::Lte(Value other) {
    return ExpressionsImpl::Compare(Ref<SqlElement>(this), Operator::LessOrEqual, std::move(other));
}

Ref<SqlCondition> ComparableField::Gte(Value other) {
    return ExpressionsImpl::Compare(Ref<SqlElement>(this), Operator::GreaterOrEqual,
                                    std::move(other));
}

Ref<SqlCondition> ComparableField::Like(Value other) {
    return ExpressionsImpl::Pattern(Ref<SqlElement>(this), Operator::Like, other);
}

Ref<SqlCondition> ComparableField::NotLike(Value other) {
    return ExpressionsImpl::Pattern(Ref<SqlElement>(this), Operator::NotLike, other);
}

Ref<SqlCondition> ComparableField::In(ValueArray list) {
    return ExpressionsImpl::Membership(Ref<SqlElement>(this), Operator::In,
                                       ExpandArrays(Utils::ArgumentListOf(std::move(list))),
                                       EmptyList::MatchesNothing);
}

Ref<SqlCondition> ComparableField::NotIn(ValueArray list) {
    return ExpressionsImpl::Membership(Ref<SqlElement>(this), Operator::NotIn,
                                       ExpandArrays(Utils::ArgumentListOf(std::move(list))),
                                       EmptyList::MatchesEverything);
}

}  // namespace kestrel
