#include "kestrel/expressions/ExpressionsImpl.h"

#include "kestrel/entry/SqlUtils.h"
#include "kestrel/expressions/Grouping.h"
#include "kestrel/expressions/SqlElementList.h"
#include "kestrel/expressions/SqlLiteral.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/model/ToText.h"
#include "kestrel/model/TypeName.h"
#include "kestrel/util/Utils.h"

#include "kestrel/model/Joined.h"

namespace kestrel {

namespace {

InvalidCallError UnexpectedArgument(const Value& other) {
    return InvalidCallError(
        Joined({u"Unexpected condition argument of type '", kestrel::TypeName(other), u"'"}));
}

}  // namespace

std::shared_ptr<SqlCondition> ExpressionsImpl::Eq(Value other) {
    return EqualityOrNull(u"=", u"IS", other);
}

std::shared_ptr<SqlCondition> ExpressionsImpl::NotEq(Value other) {
    return EqualityOrNull(u"!=", u"IS NOT", other);
}

std::shared_ptr<SqlCondition> ExpressionsImpl::Lt(Value other) {
    return Compare(u"<", other);
}

std::shared_ptr<SqlCondition> ExpressionsImpl::Gt(Value other) {
    return Compare(u">", other);
}

std::shared_ptr<SqlCondition> ExpressionsImpl::Lte(Value other) {
    return Compare(u"<=", other);
}

std::shared_ptr<SqlCondition> ExpressionsImpl::Gte(Value other) {
    return Compare(u">=", other);
}

std::shared_ptr<SqlCondition> ExpressionsImpl::IsLike(Value other) {
    return Pattern(u"LIKE", other);
}

std::shared_ptr<SqlCondition> ExpressionsImpl::IsNotLike(Value other) {
    return Pattern(u"NOT LIKE", other);
}

std::shared_ptr<SqlCondition> ExpressionsImpl::IsIn(ValueArray list) {
    return Membership(u"IN", list, false);
}

std::shared_ptr<SqlCondition> ExpressionsImpl::IsNotIn(ValueArray list) {
    return Membership(u"NOT IN", list, true);
}

std::shared_ptr<SqlCondition> ExpressionsImpl::Compare(Text op, const Value& other) {
    if (other.IsObject()) {
        const std::shared_ptr<Object>& object = other.ObjectValue();
        std::shared_ptr<SqlElement> element = object ? object->AsElement() : nullptr;
        if (!element) {
            throw UnexpectedArgument(other);
        }
        return SqlUtils::NewBinaryCondition(left_, std::move(op), std::move(element));
    }
    if (other.IsNull()) {
        throw InvalidCallError(Joined({u"Unexpected Null value in ", op, u" comparison."}));
    }
    return SqlUtils::NewBinaryCondition(left_, std::move(op), SqlUtils::NewLiteral(other));
}

std::shared_ptr<SqlCondition> ExpressionsImpl::EqualityOrNull(Text op, Text nullOp,
                                                              const Value& other) {
    if (other.IsNull()) {
        return SqlUtils::NewBinaryCondition(left_, std::move(nullOp), SqlUtils::NewLiteral(other));
    }
    return Compare(std::move(op), other);
}

std::shared_ptr<SqlCondition> ExpressionsImpl::Pattern(Text op, const Value& other) {
    if (other.IsObject()) {
        throw UnexpectedArgument(other);
    }
    // The client's wildcard "*" becomes SQL's "%"; nothing else is translated.
    Text pattern = ToText(other);
    for (char16_t& c : pattern) {
        if (c == u'*') {
            c = u'%';
        }
    }
    return SqlUtils::NewBinaryCondition(left_, std::move(op),
                                        SqlUtils::NewLiteral(std::move(pattern)));
}

std::shared_ptr<SqlCondition> ExpressionsImpl::Membership(Text op, const ValueArray& list,
                                                          bool emptyMatches) {
    std::shared_ptr<ValueList> items = Utils::ToArgumentList(Value(list));
    if (items->Count() == 0) {
        // Nothing to compare with: a constant condition that does not mention the left side.
        return SqlUtils::NewBinaryCondition(
            SqlUtils::NewLiteral(std::int16_t{1}), u"=",
            SqlUtils::NewLiteral(std::int16_t{emptyMatches ? std::int16_t{1} : std::int16_t{0}}));
    }
    const std::shared_ptr<Object> first = items->Item(1).ObjectOrNull();
    if (first && first->AsRelation()) {
        std::shared_ptr<SqlElement> subquery = first->AsElement();
        if (!subquery) {
            throw TypeMismatchError();
        }
        return SqlUtils::NewBinaryCondition(left_, std::move(op), std::move(subquery));
    }
    std::shared_ptr<SqlElement> values = SqlUtils::NewElementList(std::move(items), u", ");
    return SqlUtils::NewBinaryCondition(left_, std::move(op),
                                        SqlUtils::NewGrouping(std::move(values)));
}

}  // namespace kestrel
