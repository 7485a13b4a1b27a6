#include "kestrel/expressions/ExpressionsImpl.h"

#include "kestrel/expressions/ArgumentWords.h"
#include "kestrel/expressions/SqlColumnComparison.h"
#include "kestrel/expressions/SqlFieldImpl.h"
#include "kestrel/expressions/SqlKeyword.h"
#include "kestrel/expressions/SqlLiteral.h"
#include "kestrel/expressions/SqlMembership.h"
#include "kestrel/model/Cast.h"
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

// The first of the (non-empty) items when it is a relation, else null.
Object* FirstRelation(const ValueVector& items) {
    Object* first = items.front().ObjectPointer();
    return Answers(first, Interface::Relation) ? first : nullptr;
}

// The client's wildcard "*" becomes SQL's "%"; nothing else is translated.
Text PatternText(Text text) {
    for (char16_t& c : text) {
        if (c == u'*') {
            c = u'%';
        }
    }
    return text;
}

// A Unicode literal given as a pattern, or null.
const Value* UnicodePattern(const Value& other) {
    const Object* object = other.ObjectPointer();
    if (!Is<SqlLiteral>(object)) {
        return nullptr;
    }
    return Cast<SqlLiteral>(object)->UnicodeText();
}

}  // namespace

// A plain column on the left is kept in the condition itself.
Ref<SqlCondition> Comparison(SqlElement& left, Operator op, Value&& right) {
    if (left.GetKind() == Kind::Field) {
        return MakeRef<SqlColumnComparison>(Cast<SqlFieldImpl>(left), op, std::move(right));
    }
    if (right.IsObject()) {
        return MakeRef<SqlBinaryCondition>(Ref<SqlElement>(&left), op,
                                           StaticRef<SqlElement>(right.TakeObject()));
    }
    return MakeRef<SqlBinaryCondition>(Ref<SqlElement>(&left), op, std::move(right));
}

Ref<SqlCondition> CompareWithObject(SqlElement& left, Operator op, Value&& other) {
    ArgumentWords::RefuseIfWord(other);
    Object* object = other.ObjectPointer();
    if (object != nullptr && !object->IsForeign() && Answers(object, Interface::Element)) {
        return Comparison(left, op, std::move(other));  // the library's element as it is
    }
    Ref<SqlElement> element = As<SqlElement>(other.ObjectValue());
    if (!element) {
        throw UnexpectedArgument(other);
    }
    return Comparison(left, op, Value(std::move(element)));
}

void RefuseNull(Operator op) {
    throw InvalidCallError(Joined({u"Unexpected Null value in ", BareText(op), u" comparison."}));
}

Ref<SqlCondition> Pattern(SqlElement& left, Operator op, const Value& other) {
    if (other.IsObject()) {
        // A pattern is a value; of the elements only a Unicode literal is one.
        const Value* unicode = UnicodePattern(other);
        if (unicode == nullptr) {
            throw UnexpectedArgument(other);
        }
        return Comparison(left, op,
                          Value(SqlLiteral::Unicode(PatternText(Text(unicode->StringValue())))));
    }
    return Comparison(left, op, Value(PatternText(ToText(other))));
}

namespace {

Ref<SqlCondition> NoItems(EmptyList empty) {
    // Nothing to compare with: a constant condition that does not mention the left side,
    // fixed text that a compiled statement keeps too.
    return MakeRef<SqlBinaryCondition>(
        Ref<SqlElement>(MakeRef<SqlKeyword>(CompactText(u"1"))), Operator::Equal,
        Ref<SqlElement>(
            MakeRef<SqlKeyword>(CompactText(empty == EmptyList::MatchesEverything ? u"1" : u"0"))));
}

// An IN list holds values: «*» or a date part is none.
void RefuseWords(const ValueVector& items) {
    for (const Value& item : items) {
        ArgumentWords::RefuseIfWord(item);
    }
}

}  // namespace

Ref<SqlCondition> Membership(SqlElement& left, Operator op, ValueVector&& items, EmptyList empty) {
    if (items.empty()) {
        return NoItems(empty);
    }
    RefuseWords(items);
    if (Object* first = FirstRelation(items)) {
        Ref<SqlElement> subquery = As<SqlElement>(first);
        if (!subquery) {
            throw TypeMismatchError();
        }
        return Comparison(left, op, Value(std::move(subquery)));
    }
    return MakeRef<SqlMembership>(Ref<SqlElement>(&left), op, std::move(items));
}

Ref<SqlCondition> ArrayMembership(SqlElement& left, Operator op, ValueVector&& items,
                                  EmptyList empty) {
    if (items.empty()) {
        return NoItems(empty);
    }
    RefuseWords(items);
    return MakeRef<SqlMembership>(Ref<SqlElement>(&left), op, std::move(items),
                                  MembershipOrigin::InArray);
}

}  // namespace kestrel::ExpressionsImpl
