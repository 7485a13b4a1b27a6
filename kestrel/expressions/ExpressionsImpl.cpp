#include "kestrel/expressions/ExpressionsImpl.h"

#include "kestrel/expressions/Grouping.h"
#include "kestrel/expressions/SqlElementList.h"
#include "kestrel/expressions/SqlLiteral.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/model/ToText.h"
#include "kestrel/model/TypeName.h"

namespace kestrel::ExpressionsImpl {

namespace {

InvalidCallError UnexpectedArgument(const Value& other) {
    return InvalidCallError(
        Joined({u"Unexpected condition argument of type '", TypeName(other), u"'"}));
}

// The first of the (non-empty) items when it is a relation, else null. A list kept in memory is
// looked at where it is, without a copy of an item that is no relation.
Ref<Object> FirstRelation(const ValueList& items) {
    if (const std::vector<Value>* stored = items.Stored()) {
        Object* first = stored->front().ObjectPointer();
        return Answers(first, Interface::Relation) ? Ref<Object>(first) : nullptr;
    }
    Ref<Object> first = items.Item(1).ObjectOrNull();
    return Answers(first.get(), Interface::Relation) ? std::move(first) : nullptr;
}

}  // namespace

Ref<SqlCondition> Compare(Ref<SqlElement> left, Operator op, Value other) {
    if (other.IsObject()) {
        Ref<SqlElement> element = As<SqlElement>(other.ObjectValue());
        if (!element) {
            throw UnexpectedArgument(other);
        }
        return MakeRef<SqlBinaryCondition>(std::move(left), op, std::move(element));
    }
    if (other.IsNull()) {
        throw InvalidCallError(
            Joined({u"Unexpected Null value in ", BareText(op), u" comparison."}));
    }
    return MakeRef<SqlBinaryCondition>(std::move(left), op, std::move(other));
}

Ref<SqlCondition> EqualityOrNull(Ref<SqlElement> left, Operator op, Operator nullOp, Value other) {
    if (other.IsNull()) {
        return MakeRef<SqlBinaryCondition>(std::move(left), nullOp, std::move(other));
    }
    return Compare(std::move(left), op, std::move(other));
}

Ref<SqlCondition> Pattern(Ref<SqlElement> left, Operator op, const Value& other) {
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
    return MakeRef<SqlBinaryCondition>(std::move(left), op, Value(pattern));
}

Ref<SqlCondition> Membership(Ref<SqlElement> left, Operator op, Ref<ValueList> items,
                             EmptyList empty) {
    if (items->Count() == 0) {
        // Nothing to compare with: a constant condition that does not mention the left side.
        return MakeRef<SqlBinaryCondition>(
            MakeRef<SqlLiteral>(std::int16_t{1}), Operator::Equal,
            Value(static_cast<std::int16_t>(empty == EmptyList::MatchesEverything ? 1 : 0)));
    }
    if (const Ref<Object> first = FirstRelation(*items)) {
        Ref<SqlElement> subquery = As<SqlElement>(first);
        if (!subquery) {
            throw TypeMismatchError();
        }
        return MakeRef<SqlBinaryCondition>(std::move(left), op, std::move(subquery));
    }
    return MakeRef<SqlBinaryCondition>(std::move(left), op,
                                       Ref<SqlElement>(MakeRef<Grouping>(MakeRef<SqlElementList>(
                                           std::move(items), CompactText(u", ")))));
}

}  // namespace kestrel::ExpressionsImpl
