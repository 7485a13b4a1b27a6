#include "Recipes.h"

#include <exception>
#include <functional>

#include "FuzzCheck.h"

namespace kestrel::fuzz {

namespace {

Text JoinList(const std::vector<Text>& texts, const Text& separator) {
    Text joined;
    for (const Text& text : texts) {
        if (!joined.empty()) {
            joined += separator;
        }
        joined += text;
    }
    return joined;
}

// Every part renders in full, so one failing part fails the whole with its own error; two make
// it fail with one of theirs; a part whose text is not known here leaves the whole unknown.
Outcome Combined(const std::vector<Outcome>& parts,
                 const std::function<Text(const std::vector<Text>&)>& build) {
    std::vector<Text> texts;
    int errors = 0;
    bool unknown = false;
    const Outcome* error = nullptr;
    for (const Outcome& part : parts) {
        if (part.IsError()) {
            ++errors;
            error = &part;
        } else if (part.kind == Outcome::Kind::Unknown) {
            unknown = true;
        } else {
            texts.push_back(part.text);
        }
    }
    if (errors == 1 && !unknown) {
        return *error;
    }
    if (errors > 0) {
        return Outcome::SomeError();
    }
    if (unknown) {
        return Outcome::Unknown();
    }
    return Outcome::Of(build(texts));
}

// A part that stands as an element: a missing one fails with object-not-set.
Outcome PartOutcome(const Value& part) {
    Object* object = part.ObjectPointer();
    if (object == nullptr) {
        return Outcome::Raised(ObjectNotSetError::kNumber, std::nullopt);
    }
    const auto element = As<SqlElement>(object);
    return element ? Rendered(element) : Outcome::SomeError();
}

// An item of an element list: an element renders itself, anything else becomes a literal.
Outcome ItemOutcome(const Value& item) {
    if (item.IsObject()) {
        if (const auto element = As<SqlElement>(item.ObjectPointer())) {
            return Rendered(element);
        }
        return Outcome::Raised(
            InvalidCallError::kNumber,
            u"v must be a value, not an object (got a '" + TypeNameOf(item) + u"')");
    }
    return LiteralOf(item);
}

// An entry of a query's field list: a field renders itself, a plain value is raw text.
Outcome FieldEntryOutcome(const Value& entry) {
    switch (entry.Kind()) {
        case ValueKind::Object: {
            Object* object = entry.ObjectPointer();
            if (Answers(object, Interface::Field)) {
                return Rendered(As<SqlElement>(object));
            }
            return Outcome::Raised(TypeMismatchError::kNumber, std::nullopt);
        }
        case ValueKind::Array:
            return Outcome::Raised(TypeMismatchError::kNumber, std::nullopt);
        case ValueKind::Empty:
        case ValueKind::Null:
            return Outcome::Of(u"");
        case ValueKind::String:
            return Outcome::Of(Text(entry.StringValue()));
        case ValueKind::Boolean:
            return Outcome::Of(entry.BooleanValue() ? u"True" : u"False");
        case ValueKind::Byte:
        case ValueKind::Integer:
        case ValueKind::Long:
            return Outcome::Of(DecimalDigits(entry.IntegerValue()));
        default:
            return Outcome::Unknown();
    }
}

std::vector<Outcome> Each(const std::vector<Value>& values, Outcome (*outcome)(const Value&)) {
    std::vector<Outcome> outcomes;
    outcomes.reserve(values.size());
    for (const Value& value : values) {
        outcomes.push_back(outcome(value));
    }
    return outcomes;
}

Text AliasSuffix(const Text& alias) {
    return alias.empty() ? Text{} : u" AS " + alias;
}

Outcome ExpectedField(const Recipe& recipe) {
    const auto relation = As<SqlRelation>(recipe.parts[0].ObjectPointer());
    Text qualifier;
    try {
        qualifier = relation->Alias();
        if (qualifier.empty()) {
            qualifier = relation->Name();
        }
    } catch (const KestrelError& error) {
        return Outcome::Raised(
            InvalidCallError::kNumber,
            u"Error generating SQL near field name '" + recipe.name + u"': " + error.Description());
    }
    return Outcome::Of((qualifier.empty() ? Text{} : qualifier + u".") + recipe.name +
                       AliasSuffix(recipe.alias));
}

Outcome ExpectedQuery(const Recipe& recipe) {
    std::vector<Outcome> parts = Each(recipe.fields, FieldEntryOutcome);
    parts.push_back(PartOutcome(recipe.parts[0]));
    const std::vector<Outcome> conditions = Each(recipe.conditions, PartOutcome);
    parts.insert(parts.end(), conditions.begin(), conditions.end());
    const std::size_t fieldCount = recipe.fields.size();
    return Combined(parts, [&](const std::vector<Text>& texts) {
        const std::vector<Text> fields(texts.begin(), texts.begin() + fieldCount);
        const std::vector<Text> where(texts.begin() + fieldCount + 1, texts.end());
        Text statement = u"SELECT " + JoinList(fields, u", ") + u" FROM " + texts[fieldCount];
        if (!where.empty()) {
            statement += u" WHERE " + JoinList(where, u" AND ");
        }
        return recipe.alias.empty() ? statement : u"(" + statement + u") " + recipe.alias;
    });
}

// The arguments of a function as they are now: a kept collection shows what it holds today.
std::vector<Value> ArgumentsNow(const Value& arguments) {
    if (Object* object = arguments.ObjectPointer()) {
        if (const auto list = As<ValueList>(object)) {
            std::vector<Value> items;
            for (std::int32_t i = 1; i <= list->Count(); ++i) {
                items.push_back(list->Item(i));
            }
            return items;
        }
    }
    if (arguments.IsArray()) {
        return arguments.ArrayValue().Elements();
    }
    return {arguments};
}

Outcome ExpectedIn(const Recipe& recipe) {
    const Text op = recipe.flag ? u"NOT IN" : u"IN";
    if (recipe.items.empty()) {
        return Outcome::Of(recipe.flag ? u"1 = 1" : u"1 = 0");
    }
    Object* first = recipe.items[0].ObjectPointer();
    if (Answers(first, Interface::Relation)) {
        return Combined({PartOutcome(recipe.parts[0]), Rendered(As<SqlElement>(first))},
                        [&](const std::vector<Text>& t) { return t[0] + u" " + op + u" " + t[1]; });
    }
    std::vector<Outcome> parts{PartOutcome(recipe.parts[0])};
    const std::vector<Outcome> items = Each(recipe.items, ItemOutcome);
    parts.insert(parts.end(), items.begin(), items.end());
    return Combined(parts, [&](const std::vector<Text>& t) {
        return t[0] + u" " + op + u" (" + JoinList({t.begin() + 1, t.end()}, u", ") + u")";
    });
}

Outcome ExpectedCompare(const Recipe& recipe) {
    const Value& right = recipe.parts[1];
    Outcome rightText;
    if (recipe.flag) {
        rightText = Outcome::Unknown();  // a pattern from a number or a date
    } else if (right.IsObject()) {
        rightText = PartOutcome(right);
    } else {
        rightText = LiteralOf(right);
    }
    return Combined({PartOutcome(recipe.parts[0]), rightText}, [&](const std::vector<Text>& t) {
        return t[0] + u" " + recipe.name + u" " + t[1];
    });
}

}  // namespace

Outcome Rendered(const Ref<SqlElement>& element) {
    try {
        return Outcome::Of(element->ToSql());
    } catch (const KestrelError& error) {
        return Outcome::Raised(error.Number(), error.Description());
    } catch (const std::exception& error) {
        Fail("only the library's errors leave ToSql", u"a KestrelError", Narrowed(error.what()));
    }
}

Outcome LiteralOf(const Value& value) {
    switch (value.Kind()) {
        case ValueKind::Null:
            return Outcome::Of(u"NULL");
        case ValueKind::Empty:
            return Outcome::Of(u"''");
        case ValueKind::Boolean:
            return Outcome::Of(value.BooleanValue() ? u"true" : u"false");
        case ValueKind::String:
            return Outcome::Of(Quoted(Text(value.StringValue())));
        case ValueKind::Byte:
        case ValueKind::Integer:
        case ValueKind::Long:
            return Outcome::Of(DecimalDigits(value.IntegerValue()));
        case ValueKind::Array:
            return Outcome::Raised(TypeMismatchError::kNumber, std::nullopt);
        default:
            return Outcome::Unknown();
    }
}

Text TypeNameOf(const Value& value) {
    switch (value.Kind()) {
        case ValueKind::Empty:
            return u"Empty";
        case ValueKind::Null:
            return u"Null";
        case ValueKind::Boolean:
            return u"Boolean";
        case ValueKind::Byte:
            return u"Byte";
        case ValueKind::Integer:
            return u"Integer";
        case ValueKind::Long:
            return u"Long";
        case ValueKind::Single:
            return u"Single";
        case ValueKind::Double:
            return u"Double";
        case ValueKind::Currency:
            return u"Currency";
        case ValueKind::Decimal:
            return u"Decimal";
        case ValueKind::Date:
            return u"Date";
        case ValueKind::String:
            return u"String";
        case ValueKind::Error:
            return u"Error";
        case ValueKind::Object:
            return value.ObjectValue() ? value.ObjectValue()->TypeName() : u"Nothing";
        case ValueKind::Array:
            return value.ArrayValue().ElementTypeName() + u"()";
    }
    return {};
}

Outcome Expected(const Recipe& recipe) {
    const auto binary = [&](const Text& open, const Text& op, const Text& close) {
        return Combined(
            {PartOutcome(recipe.parts[0]), PartOutcome(recipe.parts[1])},
            [&](const std::vector<Text>& t) { return open + t[0] + op + t[1] + close; });
    };
    switch (recipe.kind) {
        case Recipe::Kind::Table:
            return Outcome::Of(recipe.alias.empty() ? recipe.name
                                                    : recipe.name + u" " + recipe.alias);
        case Recipe::Kind::Field:
            return ExpectedField(recipe);
        case Recipe::Kind::Query:
            return ExpectedQuery(recipe);
        case Recipe::Kind::Join: {
            const Text keyword = recipe.joinType == LeftJoin ? u"LEFT JOIN" : u"INNER JOIN";
            return Combined({PartOutcome(recipe.parts[0]), PartOutcome(recipe.parts[1]),
                             PartOutcome(recipe.parts[2])},
                            [&](const std::vector<Text>& t) {
                                const Text join = u"(" + t[0] + u" " + keyword + u" " + t[1] +
                                                  u" ON " + t[2] + u")";
                                return recipe.alias.empty() ? join
                                                            : u"((SELECT * FROM " + join + u") " +
                                                                  recipe.alias + u")";
                            });
        }
        case Recipe::Kind::Union: {
            const Text alias = recipe.alias.empty() ? Text{} : u" " + recipe.alias;
            return binary(u"((", recipe.flag ? u") UNION ALL (" : u") UNION (", u"))" + alias);
        }
        case Recipe::Kind::And:
            return binary(u"", u" AND ", u"");
        case Recipe::Kind::Or:
            return binary(u"(", u" OR ", u")");
        case Recipe::Kind::Compare:
            return ExpectedCompare(recipe);
        case Recipe::Kind::In:
            return ExpectedIn(recipe);
        case Recipe::Kind::Function:
        case Recipe::Kind::Concat: {
            const bool concat = recipe.kind == Recipe::Kind::Concat;
            const std::vector<Value> arguments =
                concat ? recipe.parts : ArgumentsNow(recipe.parts[0]);
            const Text distinct = recipe.flag ? u"DISTINCT " : u"";
            return Combined(Each(arguments, ItemOutcome), [&](const std::vector<Text>& t) {
                if (!concat) {
                    return recipe.name + u"(" + distinct + JoinList(t, u", ") + u")" +
                           AliasSuffix(recipe.alias);
                }
                std::vector<Text> converted;
                for (const Text& text : t) {
                    converted.push_back(u"CONVERT(nvarchar(max), " + text + u")");
                }
                return distinct + u"(" + JoinList(converted, u"+") + u")" +
                       AliasSuffix(recipe.alias);
            });
        }
        case Recipe::Kind::JoinBuilder:
        case Recipe::Kind::Client:
            break;
    }
    return Outcome::Unknown();
}

bool Matches(const Outcome& actual, const Outcome& expected) {
    switch (expected.kind) {
        case Outcome::Kind::Text:
            return actual.IsText() && actual.text == expected.text;
        case Outcome::Kind::Error:
            return actual.kind == Outcome::Kind::Error && actual.number == expected.number &&
                   (!expected.description || actual.description == expected.description);
        case Outcome::Kind::AnyError:
            return actual.IsError();
        case Outcome::Kind::Unknown:
            return true;
    }
    return false;
}

Text Describe(const Outcome& outcome) {
    switch (outcome.kind) {
        case Outcome::Kind::Text:
            return u"\"" + outcome.text + u"\"";
        case Outcome::Kind::Error:
            return u"error " + DecimalDigits(outcome.number) + u" \"" +
                   outcome.description.value_or(u"(any description)") + u"\"";
        case Outcome::Kind::AnyError:
            return u"an error";
        case Outcome::Kind::Unknown:
            return u"anything";
    }
    return {};
}

}  // namespace kestrel::fuzz
