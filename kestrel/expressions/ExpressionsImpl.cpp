#include "kestrel/expressions/ExpressionsImpl.h"

#include "kestrel/expressions/Grouping.h"
#include "kestrel/expressions/SqlBinaryCondition.h"
#include "kestrel/expressions/SqlElementList.h"
#include "kestrel/expressions/SqlLiteral.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/model/PartRelease.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/model/ToText.h"
#include "kestrel/model/TypeName.h"
#include "kestrel/render/Node.h"
#include "kestrel/util/Utils.h"

namespace kestrel {

namespace {

InvalidCallError UnexpectedArgument(const Value& other) {
    return InvalidCallError(
        Joined({u"Unexpected condition argument of type '", kestrel::TypeName(other), u"'"}));
}

std::shared_ptr<SqlCondition> Condition(std::shared_ptr<SqlElement>&& left, Operator op,
                                        std::shared_ptr<SqlElement>&& right) {
    return MakeObject<SqlBinaryCondition>(std::move(left), op, std::move(right));
}

// left op, and a plain value written as a literal.
std::shared_ptr<SqlCondition> LiteralCondition(std::shared_ptr<SqlElement>&& left, Operator op,
                                               Value&& literal) {
    return MakeObject<SqlBinaryCondition>(std::move(left), op, std::move(literal));
}

// The object as an element: the library's own without a cast, a client's by its interface test.
std::shared_ptr<SqlElement> ElementOf(const std::shared_ptr<Object>& object) {
    if (!object) {
        return nullptr;
    }
    if (Node* node = object->LibraryNode()) {
        return std::shared_ptr<SqlElement>(object, node);
    }
    return object->AsElement();
}

bool IsRelation(Object& object) {
    if (Node* node = object.LibraryNode()) {
        return node->Role() == NodeRole::Relation;
    }
    return object.AsRelation() != nullptr;
}

// The first of the (non-empty) items when it is a relation, else null. A list kept in memory is
// looked at where it is, without a copy of an item that is no relation.
std::shared_ptr<Object> FirstRelation(const ValueList& items) {
    if (const std::vector<Value>* stored = items.Stored()) {
        Object* first = stored->front().ObjectPointer();
        return first && IsRelation(*first) ? stored->front().ObjectValue() : nullptr;
    }
    std::shared_ptr<Object> first = items.Item(1).ObjectOrNull();
    return first && IsRelation(*first) ? std::move(first) : nullptr;
}

}  // namespace

std::shared_ptr<SqlCondition> ExpressionsImpl::Eq(Value other) {
    return EqualityOrNull(Left(), Operator::Equal, Operator::Is, std::move(other));
}

std::shared_ptr<SqlCondition> ExpressionsImpl::NotEq(Value other) {
    return EqualityOrNull(Left(), Operator::NotEqual, Operator::IsNot, std::move(other));
}

std::shared_ptr<SqlCondition> ExpressionsImpl::Lt(Value other) {
    return Compare(Left(), Operator::Less, std::move(other));
}

std::shared_ptr<SqlCondition> ExpressionsImpl::Gt(Value other) {
    return Compare(Left(), Operator::Greater, std::move(other));
}

std::shared_ptr<SqlCondition> ExpressionsImpl::Lte(Value other) {
    return Compare(Left(), Operator::LessOrEqual, std::move(other));
}

std::shared_ptr<SqlCondition> ExpressionsImpl::Gte(Value other) {
    return Compare(Left(), Operator::GreaterOrEqual, std::move(other));
}

std::shared_ptr<SqlCondition> ExpressionsImpl::IsLike(Value other) {
    return Pattern(Left(), Operator::Like, other);
}

std::shared_ptr<SqlCondition> ExpressionsImpl::IsNotLike(Value other) {
    return Pattern(Left(), Operator::NotLike, other);
}

std::shared_ptr<SqlCondition> ExpressionsImpl::IsIn(ValueArray list) {
    return Membership(Left(), Operator::In, Utils::ToArgumentList(Value(std::move(list))), false);
}

std::shared_ptr<SqlCondition> ExpressionsImpl::IsNotIn(ValueArray list) {
    return Membership(Left(), Operator::NotIn, Utils::ToArgumentList(Value(std::move(list))), true);
}

std::shared_ptr<SqlCondition> ExpressionsImpl::Compare(std::shared_ptr<SqlElement>&& left,
                                                       Operator op, Value&& other) {
    if (other.IsObject()) {
        std::shared_ptr<SqlElement> element = ElementOf(other.ObjectValue());
        if (!element) {
            throw UnexpectedArgument(other);
        }
        return Condition(std::move(left), op, std::move(element));
    }
    if (other.IsNull()) {
        throw InvalidCallError(
            Joined({u"Unexpected Null value in ", BareText(op), u" comparison."}));
    }
    return LiteralCondition(std::move(left), op, std::move(other));
}

std::shared_ptr<SqlCondition> ExpressionsImpl::EqualityOrNull(std::shared_ptr<SqlElement>&& left,
                                                              Operator op, Operator nullOp,
                                                              Value&& other) {
    if (other.IsNull()) {
        return LiteralCondition(std::move(left), nullOp, std::move(other));
    }
    return Compare(std::move(left), op, std::move(other));
}

std::shared_ptr<SqlCondition> ExpressionsImpl::Pattern(std::shared_ptr<SqlElement>&& left,
                                                       Operator op, const Value& other) {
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
    return LiteralCondition(std::move(left), op, Value(std::move(pattern)));
}

std::shared_ptr<SqlCondition> ExpressionsImpl::Membership(std::shared_ptr<SqlElement>&& left,
                                                          Operator op,
                                                          std::shared_ptr<ValueList> items,
                                                          bool emptyMatches) {
    if (items->Count() == 0) {
        // Nothing to compare with: a constant condition that does not mention the left side.
        return LiteralCondition(MakeObject<SqlLiteral>(std::int16_t{1}), Operator::Equal,
                                Value(static_cast<std::int16_t>(emptyMatches ? 1 : 0)));
    }
    if (const std::shared_ptr<Object> first = FirstRelation(*items)) {
        std::shared_ptr<SqlElement> subquery = ElementOf(first);
        if (!subquery) {
            throw TypeMismatchError();
        }
        return Condition(std::move(left), op, std::move(subquery));
    }
    return Condition(
        std::move(left), op,
        MakeObject<Grouping>(MakeObject<SqlElementList>(std::move(items), Text(u", ", 2))));
}

}  // namespace kestrel
