/*
 * Works out what a rendered element must give, as a text or an error, from the recipe it was made
 * by, so that the library's own rendering can be held against it. Expected chooses a rule by the
 * recipe's kind; the rule renders the element's parts through the library, and Combined either
 * builds the surrounding text from them or settles which error wins. So one level of SQL is
 * spelled out here at a time, and the parts are taken as they render. UseRecipes sets a shared map
 * from objects to their recipes, which the rules for nested and ordered queries look parts up in,
 * so it has to be set before those rules can apply. Where a rule is not modelled the outcome is
 * Unknown, which Matches lets pass whatever came.
 */
#include "Recipes.h"

#include <array>
#include <exception>
#include <functional>
#include <unordered_set>
#include <vector>

#include "FuzzCheck.h"
#include "kestrel/expressions/SqlFieldImpl.h"
#include "kestrel/model/NumberText.h"
#include "kestrel/relations/SqlTable.h"

namespace kestrel::fuzz {

namespace {

// Shared by the rules below and not owned: the map has to outlive its use. Null means no recipes
// are known, so a reader must test it before a lookup; HoldsOrderedQuery does not, and its callers
// test it first.
const Recipes* knownRecipes = nullptr;

// Whether a query made by `recipe` has an ORDER BY that only its statement's top may hold.
bool OrderedWithoutLimit(const Recipe& recipe) {
    // TOP or OFFSET makes the order decide which rows are kept, which is why SQL Server takes such
    // a query nested. A query with ORDER BY a and nothing more gives true; with a top of 5 or a
    // skip of 10 it gives false.
    return recipe.kind == Recipe::Kind::Query && !recipe.orderBy.empty() && recipe.top.IsEmpty() &&
           recipe.skip.IsEmpty();
}

// Whether an ordered query without TOP or OFFSET stands somewhere below `object` (not as
// `object` itself): such a query is refused wherever it is nested, at the point where its
// ORDER BY is described.
bool HoldsOrderedQuery(const Object* object) {
    // Starts with the object itself, so a path that leads back to it is not followed again and it
    // is not tested as its own part. Parts shared by several parents are looked at once, which
    // keeps the walk finite and short.
    std::unordered_set<const Object*> seen{object};
    // A list of work instead of recursion, so a deep tree does not use up the call stack; only
    // arrays inside arrays recurse. The order of the visits does not matter, since the answer is a
    // plain yes or no.
    std::vector<const Object*> waiting{object};
    bool found = false;
    // A value of a recipe: an object, or an array (a function's arguments as given) of any depth.
    const std::function<void(const Value&)> visit = [&](const Value& value) {
        if (value.IsArray()) {
            for (const Value& element : value.ArrayValue().Elements()) {
                visit(element);
            }
            return;
        }
        const Object* part = value.ObjectPointer();
        // Plain values have no object behind them and end here. The insert both asks and records:
        // its second member is false for an object met before.
        if (part == nullptr || !seen.insert(part).second) {
            return;
        }
        // The test is made when a part is discovered, not when it is taken from the list. That is
        // what leaves the starting object out of the answer.
        const auto inner = knownRecipes->find(part);
        if (inner != knownRecipes->end() && OrderedWithoutLimit(inner->second)) {
            found = true;
        }
        waiting.push_back(part);
    };
    while (!waiting.empty() && !found) {
        const auto recipe = knownRecipes->find(waiting.back());
        waiting.pop_back();
        // An object without a recipe tells nothing about its parts, so the walk ends on this
        // branch and goes on with the others.
        if (recipe == knownRecipes->end()) {
            continue;
        }
        for (const ValueVector* values :
             {&recipe->second.parts, &recipe->second.fields, &recipe->second.conditions,
              &recipe->second.items, &recipe->second.groupBy, &recipe->second.having,
              &recipe->second.orderBy}) {
            for (const Value& value : *values) {
                visit(value);
            }
        }
    }
    return found;
}

// The refusal of a write, or of an OUTPUT item, standing inside another element; nullopt for
// any other element.
std::optional<Outcome> StandsAlone(const Ref<SqlElement>& element) {
    // Both callers ask this before they render the element, so the refusal wins over an error that
    // the statement's own parts would raise.
    if (Is<WriteStatement>(element.get())) {
        return Outcome::Raised(InvalidCallError::kNumber,
                               u"A " + Text(KindName(element->GetKind())) +
                                   u" is a statement of its own: it cannot stand as a part of "
                                   u"another element (a value, a condition, a source, an IN "
                                   u"list); send it alone");
    }
    if (element->GetKind() == kestrel::Kind::OutputColumn) {
        return Outcome::Raised(InvalidCallError::kNumber,
                               u"SQL.Inserted, SQL.Deleted and SQL.MergeAction stand only in a "
                               u"write's Output: SQL Server knows them nowhere else");
    }
    return std::nullopt;
}

// An element rendered inside another: as on its own, except for an ordered query.
Outcome Inside(const Ref<SqlElement>& element) {
    if (const auto refused = StandsAlone(element)) {
        return *refused;
    }
    // Without the map an ordered query cannot be told from another one, and the element's own
    // rendering is the best answer there is.
    if (knownRecipes != nullptr) {
        const auto recipe = knownRecipes->find(element.get());
        // The query would render well on its own, since its ORDER BY is allowed at the top; the
        // refusal comes from its being nested. It is still rendered here, to learn whether one of
        // its parts fails as well. If none does, the nested ORDER BY is the one possible error and
        // its exact words can be expected.
        if (recipe != knownRecipes->end() && OrderedWithoutLimit(recipe->second)) {
            // Refused once the query's text before its ORDER BY is described: an error of a
            // part of it may come first, as the writer defers.
            return Rendered(element).IsError()
                       ? Outcome::SomeError()
                       : Outcome::Raised(InvalidCallError::kNumber, Text(kNestedOrderBy));
        }
        // A text is passed on without a further look. Only an error calls for the walk through the
        // parts, which also spares that walk for the elements that render well.
        Outcome alone = Rendered(element);
        if (alone.IsError() && HoldsOrderedQuery(element.get())) {
            // An ordered query further down fails too, and which of the two errors the writer
            // meets first depends on how deep the statement is: one nested level deeper, it may
            // defer the other part and reach the ORDER BY first.
            return Outcome::SomeError();
        }
        return alone;
    }
    return Rendered(element);
}

// The separator is written once something stands before it, not once per text. So an empty text at
// the front leaves no trace, \"\" and \"a\" giving \"a\", while one further on does: \"a\" and
// \"\" with a comma and space give \"a, \".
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
    // Holds the texts in the order of the parts, leaving out those that failed or are unknown. As
    // build runs only when none was left out, texts[i] is then the text of parts[i], and the
    // builders may count positions.
    std::vector<Text> texts;
    int errors = 0;
    bool unknown = false;
    // Points into the caller's list, which lives until the return copies the outcome out. With
    // several errors it is the last one, but then it is not used.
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
    // One error is certain to be the one reported only if no other part can fail. An unknown part
    // might raise its own error first, so a text, an error and an unknown together give SomeError,
    // while two texts and an error give exactly that error.
    if (errors == 1 && !unknown) {
        return *error;
    }
    if (errors > 0) {
        return Outcome::SomeError();
    }
    // Reached with no errors at all: the whole may be a text or fail in the unknown part, so
    // nothing can be said about it.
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
    // An object that is no element must fail, but neither the number nor the words are fixed here.
    return element ? Inside(element) : Outcome::SomeError();
}

// A part of an element that writes its parts for their places (the query vocabulary's, a query
// with its clauses): what it writes standing there.
Outcome PartAt(const Value& part, Place place) {
    Object* object = part.ObjectPointer();
    if (object == nullptr) {
        return Outcome::Raised(ObjectNotSetError::kNumber, std::nullopt);
    }
    const auto element = As<SqlElement>(object);
    if (!element) {
        return Outcome::SomeError();
    }
    if (const auto refused = StandsAlone(element)) {
        return *refused;
    }
    // Unlike Inside, this leaves an ordered query's own refusal to the library, which knows the
    // place it renders for. HoldsOrderedQuery does not count the element itself, so that refusal
    // is kept exact and only ordered queries further down blur it.
    Outcome there = RenderedAt(element, place);
    if (there.IsError() && knownRecipes != nullptr && HoldsOrderedQuery(element.get())) {
        // As inside: which of two errors comes first depends on what the writer defers.
        return Outcome::SomeError();
    }
    return there;
}

// An item of a list standing for a value there: an element at its place, else a literal.
Outcome ItemAt(const Value& item) {
    // There are three cases: an element is written for an expression's place, any other object, a
    // null one included, fails with an error left open, and a plain value becomes its literal.
    if (item.IsObject() && item.ObjectPointer() != nullptr &&
        Answers(item.ObjectPointer(), Interface::Element)) {
        return PartAt(item, Place::Expression);
    }
    return item.IsObject() ? Outcome::SomeError() : LiteralOf(item);
}

// One outcome for each value, in the same order. The builders find their texts by counting, so
// nothing may be dropped or merged here, not even a part that fails.
std::vector<Outcome> EachAt(const ValueVector& values, Place place) {
    std::vector<Outcome> outcomes;
    outcomes.reserve(values.size());
    for (const Value& value : values) {
        outcomes.push_back(PartAt(value, place));
    }
    return outcomes;
}

// Whether a query made by `recipe` has a clause of the extension: then it writes its parts for
// their places wherever it stands.
bool HasClauses(const Recipe& recipe) {
    // percent, withTies and fetch are not asked about: the statement writes the first two only
    // inside TOP and fetch only after OFFSET, so alone they add no clause to the text.
    return recipe.distinct || !recipe.top.IsEmpty() || !recipe.groupBy.empty() ||
           !recipe.having.empty() || !recipe.orderBy.empty() || !recipe.skip.IsEmpty();
}

// An item of an element list: an element renders itself, anything else becomes a literal.
Outcome ItemOutcome(const Value& item) {
    // An object that is not an element is refused with exact words here, while ItemAt leaves the
    // error open. For an object whose TypeName is Widget the message ends in (got a 'Widget').
    if (item.IsObject()) {
        if (const auto element = As<SqlElement>(item.ObjectPointer())) {
            return Inside(element);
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
            // Being an element is not enough in a field list: one that does not answer as a field
            // is a type mismatch. A field is rendered as it stands, without the checks that Inside
            // makes for nested elements.
            if (Answers(object, Interface::Field)) {
                return Rendered(As<SqlElement>(object));
            }
            return Outcome::Raised(TypeMismatchError::kNumber, std::nullopt);
        }
        case ValueKind::Array:
            return Outcome::Raised(TypeMismatchError::kNumber, std::nullopt);
        // Both write nothing, unlike in LiteralOf, where Null becomes NULL and Empty a pair of
        // quotes. The entry still holds its position in the list.
        case ValueKind::Empty:
        case ValueKind::Null:
            return Outcome::Of(u"");
        case ValueKind::String:
            // Taken over without quotes, so that a string can name a column: a string total gives
            // total here, where LiteralOf would give 'total'.
            return Outcome::Of(Text(entry.StringValue()));
        case ValueKind::Boolean:
            // Raw text spells the words with a capital, the literals of LiteralOf without one; the
            // two must not be merged.
            return Outcome::Of(entry.BooleanValue() ? u"True" : u"False");
        case ValueKind::Byte:
        case ValueKind::Integer:
        case ValueKind::Long:
            return Outcome::Of(DecimalDigits(entry.IntegerValue()));
        // The text of fractions, dates and the other kinds left is not worked out here, so such an
        // entry leaves the whole query unknown unless another part fails.
        default:
            return Outcome::Unknown();
    }
}

// The rule is passed as a plain function pointer, so it can use nothing but the value and the
// shared map. As in EachAt, order and count are kept.
std::vector<Outcome> Each(const ValueVector& values, Outcome (*outcome)(const Value&)) {
    std::vector<Outcome> outcomes;
    outcomes.reserve(values.size());
    for (const Value& value : values) {
        outcomes.push_back(outcome(value));
    }
    return outcomes;
}

// An operand of the expressions: an element written for an expression's place, a value as its
// literal.
Outcome OperandAt(const Value& operand) {
    // A null object goes to PartAt and is expected to fail with object-not-set, whereas ItemAt
    // leaves that error open. That difference decides which of the two a rule has to use.
    return operand.IsObject() ? PartAt(operand, Place::Expression) : LiteralOf(operand);
}

Outcome ExpectedCase(const Recipe& recipe) {
    // The parts lie in a fixed order: the tested value if flag is set, then a test and a result
    // for each When, then the Else if there is one. Six parts with a tested value and an Else make
    // (6 - 1 - 1) / 2 = 2 branches. The subtraction is unsigned, so the parts must really hold
    // what flag and hasElse announce.
    const std::size_t first = recipe.flag ? 1 : 0;
    const std::size_t branches = (recipe.parts.size() - first - (recipe.hasElse ? 1 : 0)) / 2;
    if (branches == 0) {
        return Outcome::Raised(InvalidCallError::kNumber,
                               u"A CASE needs at least one When: SQL Server refuses CASE without "
                               u"WHEN (add When(test, result))");
    }
    // One result other than Null is enough, in the Else or in a branch. The result of a branch
    // stands one after its test: with a tested value, branch 1 has its test at 3 and its result at
    // 4. This is checked before a part is rendered, so the refusal wins over failing parts.
    bool result = recipe.hasElse && !recipe.parts.back().IsNull();
    for (std::size_t branch = 0; branch < branches; ++branch) {
        result = result || !recipe.parts[first + 2 * branch + 1].IsNull();
    }
    if (!result) {
        return Outcome::Raised(InvalidCallError::kNumber,
                               u"A CASE needs a result other than Null: SQL Server refuses a CASE "
                               u"whose every result is NULL");
    }
    std::vector<Outcome> parts;
    for (const Value& part : recipe.parts) {
        parts.push_back(OperandAt(part));
    }
    // The positions in t are those of recipe.parts, so the same arithmetic finds the texts. With a
    // tested value x, one When and an Else it gives CASE x WHEN 1 THEN 'a' ELSE 'b' END.
    return Combined(parts, [&](const std::vector<Text>& t) {
        Text text = u"CASE";
        if (recipe.flag) {
            text += u" " + t[0];
        }
        for (std::size_t branch = 0; branch < branches; ++branch) {
            text += u" WHEN " + t[first + 2 * branch] + u" THEN " + t[first + 2 * branch + 1];
        }
        if (recipe.hasElse) {
            text += u" ELSE " + t.back();
        }
        return text + u" END" + (recipe.alias.empty() ? Text{} : u" AS " + recipe.alias);
    });
}

// Used for items of a select list. Tables, joins, unions and queries standing as sources put their
// alias after a bare space instead, so they do not come through here.
Text AliasSuffix(const Text& alias) {
    return alias.empty() ? Text{} : u" AS " + alias;
}

Outcome ExpectedField(const Recipe& recipe) {
    // The first part must answer as a relation, since it is used without a test.
    const auto relation = As<SqlRelation>(recipe.parts[0].ObjectPointer());
    Text qualifier;
    try {
        // The alias goes first because SQL Server knows a source by its alias once it has one. The
        // name is asked for only when the alias is empty, so a relation that throws from both is
        // reported with the error of its alias.
        qualifier = relation->Alias();
        if (qualifier.empty()) {
            qualifier = relation->Name();
        }
    } catch (const KestrelError& error) {
        // The relation's error does not come through as it is: the number becomes that of an
        // invalid call, and the old description is put behind the field's name. For a field id and
        // an alias refused with \"no alias today\" the text ends in near field name 'id': no alias
        // today.
        return Outcome::Raised(
            InvalidCallError::kNumber,
            u"Error generating SQL near field name '" + recipe.name + u"': " + error.Description());
    }
    // With qualifier t, name id and alias k this gives t.id AS k; with neither alias nor name on
    // the relation the dot goes too, leaving id AS k.
    return Outcome::Of((qualifier.empty() ? Text{} : qualifier + u".") + recipe.name +
                       AliasSuffix(recipe.alias));
}

Outcome ExpectedQuery(const Recipe& recipe) {
    const bool placed = HasClauses(recipe);
    std::vector<Outcome> parts;
    bool concatenation = false;
    // Whether the first field is a concatenation with DISTINCT, which counts as the query's own
    // DISTINCT. It is asked early because an ORDER BY beside DISTINCT is not modelled, however the
    // DISTINCT came about.
    const auto distinctFirst = [&recipe] {
        if (recipe.fields.empty() || knownRecipes == nullptr) {
            return false;
        }
        const auto first = knownRecipes->find(recipe.fields[0].ObjectPointer());
        return first != knownRecipes->end() && first->second.kind == Recipe::Kind::Concat &&
               first->second.flag;
    };
    // A call as a GROUP BY or ORDER BY item is refused by what it holds (an aggregate, no
    // column): not modelled either.
    const auto holdsCall = [](const ValueVector& items) {
        for (const Value& item : items) {
            const Object* object = item.ObjectPointer();
            if (object != nullptr && object->GetKind() == kestrel::Kind::Ordering &&
                knownRecipes != nullptr) {
                // An ordering is looked through to what it orders by, so a descending column still
                // counts as a column. An ordering with no known recipe turns into null and is then
                // treated like a call, which makes the query unknown.
                const auto ordering = knownRecipes->find(object);
                object = ordering == knownRecipes->end()
                             ? nullptr
                             : ordering->second.parts[0].ObjectPointer();
            }
            // Plain and aliased fields are the two kinds that pass; a null, a plain value or
            // another expression makes the answer true, the cautious one.
            if (object == nullptr || (object->GetKind() != kestrel::Kind::Field &&
                                      object->GetKind() != kestrel::Kind::AliasedField)) {
                return true;
            }
        }
        return false;
    };
    if (recipe.orderBy.size() > 1 || holdsCall(recipe.orderBy) || holdsCall(recipe.groupBy) ||
        (!recipe.orderBy.empty() && (recipe.distinct || distinctFirst()))) {
        // What an ORDER BY names twice, or orders by beside DISTINCT, is refused by rules of the
        // expressions' own (the same column through two tables of one name, say): not modelled.
        return Outcome::Unknown();
    }
    if (placed) {
        // A select list that writes nothing is refused, and a distinct concatenation anywhere
        // but first; first, it is the query's DISTINCT.
        bool empty = true;
        // Looks over the whole select list before a part is rendered. empty stays true only while
        // each entry is Null, Empty or an empty string, so a list without entries counts as empty
        // too, and one object is enough to end it.
        for (std::size_t position = 0; position < recipe.fields.size(); ++position) {
            const Value& field = recipe.fields[position];
            const Object* object = field.ObjectPointer();
            if (object == nullptr) {
                empty =
                    empty && (field.IsNull() || field.IsEmpty() ||
                              (field.Kind() == ValueKind::String && field.StringValue().empty()));
                continue;
            }
            empty = false;
            const auto made =
                knownRecipes != nullptr ? knownRecipes->find(object) : knownRecipes->end();
            if (knownRecipes != nullptr && made != knownRecipes->end() &&
                made->second.kind == Recipe::Kind::Concat && made->second.flag) {
                if (position != 0) {
                    parts.push_back(Outcome::Raised(InvalidCallError::kNumber, std::nullopt));
                }
                // Remembered so that the statement writes the word right after SELECT. It is
                // joined with recipe.distinct by an or, so the word stands there once even when
                // both ask for it.
                concatenation = true;
            }
        }
        if (empty) {
            parts.push_back(Outcome::Raised(InvalidCallError::kNumber, std::nullopt));
        }
        // Whatever was collected up to here is the same refusal, a number without a description,
        // so the first speaks for all. Past this point parts is empty again and can take the real
        // parts from position 0.
        if (!parts.empty()) {
            return parts.front();
        }
        // WITH TIES without an ORDER BY is refused once the clauses' own rules have been read
        // (which of those comes first is not modelled).
        if (recipe.withTies && recipe.orderBy.empty()) {
            return Outcome::Raised(InvalidCallError::kNumber, std::nullopt);
        }
        for (const Value& field : recipe.fields) {
            parts.push_back(Answers(field.ObjectPointer(), Interface::Field)
                                ? PartAt(field, Place::SelectItem)
                                : FieldEntryOutcome(field));
        }
        // A query without FROM still gets an empty text in the source's place. The builder takes
        // one text for the source every time, and without it the first condition would be read as
        // the source.
        parts.push_back(recipe.fromless ? Outcome::Of({}) : PartAt(recipe.parts[0], Place::Source));
    } else {
        // A query without clauses expects its parts as they render on their own. The source goes
        // through PartOutcome, which knows the exact refusal of an ordered query nested there.
        parts = Each(recipe.fields, FieldEntryOutcome);
        parts.push_back(recipe.fromless ? Outcome::Of({}) : PartOutcome(recipe.parts[0]));
    }
    const auto append = [&parts](const std::vector<Outcome>& more) {
        parts.insert(parts.end(), more.begin(), more.end());
    };
    append(placed ? EachAt(recipe.conditions, Place::Expression)
                  : Each(recipe.conditions, PartOutcome));
    // These lists are empty for a query without clauses, since an entry in one of them already
    // counts as a clause. So they can be added in both cases.
    append(EachAt(recipe.groupBy, Place::Expression));
    append(EachAt(recipe.having, Place::Expression));
    // An ORDER BY the grammar refuses here is refused once everything before it is written.
    // (Which error comes first when a part fails too depends on what the writer deferred.)
    if (OrderedWithoutLimit(recipe) && !recipe.alias.empty()) {
        // The alias puts the query between parentheses as a source, so its ORDER BY is nested even
        // when the query is rendered by itself. The parts are gone through in order and the first
        // that is not a text decides; if all are texts, the refusal is exact.
        for (const Outcome& part : parts) {
            if (part.IsError()) {
                return Outcome::SomeError();
            }
            if (part.kind == Outcome::Kind::Unknown) {
                return Outcome::Unknown();
            }
        }
        return Outcome::Raised(InvalidCallError::kNumber, Text(kNestedOrderBy));
    }
    // Comes last because the ORDER BY is written last, and holds one item at most: a longer list
    // has already been answered with Unknown.
    append(EachAt(recipe.orderBy, Place::Expression));
    const std::size_t fieldCount = recipe.fields.size();
    return Combined(parts, [&](const std::vector<Text>& texts) {
        // Walks once through the texts, in the order they were added: fields, source, conditions,
        // GROUP BY, HAVING, ORDER BY. Each take must match its append in order and length, or the
        // text of one clause slips into the next.
        auto next = texts.begin();
        const auto take = [&next](std::size_t count) {
            std::vector<Text> taken(next, next + static_cast<std::ptrdiff_t>(count));
            next += static_cast<std::ptrdiff_t>(count);
            return taken;
        };
        const std::vector<Text> fields = take(fieldCount);
        const Text source = take(1)[0];
        const std::vector<Text> where = take(recipe.conditions.size());
        const std::vector<Text> groupBy = take(recipe.groupBy.size());
        const std::vector<Text> having = take(recipe.having.size());
        const std::vector<Text> orderBy = take(recipe.orderBy.size());
        Text statement = u"SELECT ";
        if (recipe.distinct || concatenation) {
            statement += u"DISTINCT ";
        }
        // With a top of 5 and both flags this gives SELECT TOP (5) PERCENT WITH TIES. The
        // literal's text is used without a look at its outcome, so top, like skip and fetch below,
        // has to be a value whose literal is known.
        if (!recipe.top.IsEmpty()) {
            statement += u"TOP (" + LiteralOf(recipe.top).text + u") ";
            if (recipe.percent) {
                statement += u"PERCENT ";
            }
            if (recipe.withTies) {
                statement += u"WITH TIES ";
            }
        }
        statement += JoinList(fields, u", ") + (recipe.fromless ? Text{} : u" FROM " + source);
        if (!where.empty()) {
            statement += u" WHERE " + JoinList(where, u" AND ");
        }
        if (!groupBy.empty()) {
            statement += u" GROUP BY " + JoinList(groupBy, u", ");
        }
        if (!having.empty()) {
            statement += u" HAVING " + JoinList(having, u" AND ");
        }
        if (!orderBy.empty()) {
            statement += u" ORDER BY " + JoinList(orderBy, u", ");
        }
        // FETCH is part of OFFSET in SQL Server's grammar, so it is looked at only in here. A skip
        // of 10 and a fetch of 5 give OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY.
        if (!recipe.skip.IsEmpty()) {
            statement += u" OFFSET " + LiteralOf(recipe.skip).text + u" ROWS";
            if (!recipe.fetch.IsEmpty()) {
                statement += u" FETCH NEXT " + LiteralOf(recipe.fetch).text + u" ROWS ONLY";
            }
        }
        // With alias q the statement becomes (SELECT ...) q, ready to stand as a source; without
        // one it is a statement of its own.
        return recipe.alias.empty() ? statement : u"(" + statement + u") " + recipe.alias;
    });
}

// The arguments of a function as they are now: a kept collection shows what it holds today.
ValueVector ArgumentsNow(const Value& arguments) {
    // A list is read anew for each expectation, so items added after the function was made count
    // as well. Its items are numbered from 1, and a client's own list is read through the same two
    // calls as the library's.
    if (Object* object = arguments.ObjectPointer()) {
        if (const auto list = As<ValueList>(object)) {
            ValueVector items;
            for (std::int32_t i = 1; i <= list->Count(); ++i) {
                items.push_back(list->Item(i));
            }
            return items;
        }
    }
    if (arguments.IsArray()) {
        return arguments.ArrayValue().Elements();
    }
    // Anything else is one argument, an object that is not a list included, so a single element
    // passed alone is the function's only argument.
    return {arguments};
}

// The left side of a comparison or IN list: an expression's comparisons hold it without its
// alias, which is what it writes in an expression's place.
Outcome LeftOutcome(const Value& left) {
    // An aliased expression written on its own would carry its AS into the condition, as in a + 1
    // AS n = 5, which is no SQL. Its recipe shows that it is an expression, and the place makes it
    // leave the alias out.
    const Object* object = left.ObjectPointer();
    if (object != nullptr && knownRecipes != nullptr) {
        const auto made = knownRecipes->find(object);
        if (made != knownRecipes->end() && IsExpressionRecipe(made->second)) {
            return PartAt(left, Place::Expression);
        }
    }
    return PartOutcome(left);
}

Outcome ExpectedIn(const Recipe& recipe) {
    const Text op = recipe.flag ? u"NOT IN" : u"IN";
    // An empty list is no valid SQL, so a constant stands for it: nothing is in an empty list, and
    // everything is outside it. The left side is not rendered at all, so an error it would raise
    // is not expected here.
    if (recipe.items.empty()) {
        return Outcome::Of(recipe.flag ? u"1 = 1" : u"1 = 0");
    }
    if (recipe.array) {
        // InArray: a relation as the one item is a subquery; every item written for its place.
        std::vector<Outcome> parts{PartAt(recipe.parts[0], Place::Expression)};
        // The subquery is written after the operator as it comes, with no parentheses added here.
        // With two or more items a relation is an ordinary list item and goes through ItemAt with
        // the others.
        if (recipe.items.size() == 1 &&
            Answers(recipe.items[0].ObjectPointer(), Interface::Relation)) {
            parts.push_back(PartAt(recipe.items[0], Place::Expression));
            return Combined(
                parts, [&](const std::vector<Text>& t) { return t[0] + u" " + op + u" " + t[1]; });
        }
        for (const Value& item : recipe.items) {
            parts.push_back(ItemAt(item));
        }
        // The first text is the left side and the rest are the items: t.id, 1 and 2 with flag set
        // give t.id NOT IN (1, 2).
        return Combined(parts, [&](const std::vector<Text>& t) {
            return t[0] + u" " + op + u" (" + JoinList({t.begin() + 1, t.end()}, u", ") + u")";
        });
    }
    // Here the first item alone decides between a subquery and a list. The items of a list go
    // through ItemOutcome, so an object that is no element is expected to fail with exact words,
    // unlike in the array form above.
    Object* first = recipe.items[0].ObjectPointer();
    if (Answers(first, Interface::Relation)) {
        return Combined({LeftOutcome(recipe.parts[0]), Inside(As<SqlElement>(first))},
                        [&](const std::vector<Text>& t) { return t[0] + u" " + op + u" " + t[1]; });
    }
    std::vector<Outcome> parts{LeftOutcome(recipe.parts[0])};
    const std::vector<Outcome> items = Each(recipe.items, ItemOutcome);
    parts.insert(parts.end(), items.begin(), items.end());
    return Combined(parts, [&](const std::vector<Text>& t) {
        return t[0] + u" " + op + u" (" + JoinList({t.begin() + 1, t.end()}, u", ") + u")";
    });
}

Outcome ExpectedCompare(const Recipe& recipe) {
    const Value& right = recipe.parts[1];
    Outcome rightText;
    // An unknown right side does not hide the left one: if the left fails, Combined still expects
    // some error, and only otherwise is the whole unknown.
    if (recipe.flag) {
        rightText = Outcome::Unknown();  // a pattern from a number or a date
    } else if (right.IsObject()) {
        rightText = PartOutcome(right);
    } else {
        rightText = LiteralOf(right);
    }
    return Combined({LeftOutcome(recipe.parts[0]), rightText}, [&](const std::vector<Text>& t) {
        return t[0] + u" " + recipe.name + u" " + t[1];
    });
}

// What a MERGE writes from what its parts write now: its own refusals first, then its parts.
Outcome ExpectedMerge(const Recipe& recipe) {
    // A merge uses the recipe's lists in its own way: fields are the columns to update and groupBy
    // the values they get, pair by pair, while items are the cells of a VALUES source, row after
    // row. A source alias marks such a source; otherwise the second part is the relation to merge
    // from.
    auto* table = Cast<SqlTable>(recipe.parts[0].ObjectPointer());
    const Value& source = recipe.parts[1];
    const bool values = !recipe.sourceAlias.empty();
    if ((!values && source.ObjectPointer() == nullptr) || recipe.conditions.empty()) {
        return Outcome::Raised(InvalidCallError::kNumber,
                               u"Merge needs its source and how rows match: Using and On");
    }
    if (recipe.fields.empty() && !recipe.matchedDelete && recipe.insertColumns.empty()) {
        return Outcome::Raised(InvalidCallError::kNumber,
                               u"Merge needs what to do: WhenMatchedUpdate, WhenMatchedDelete or "
                               u"WhenNotMatchedInsert");
    }
    std::vector<Outcome> parts;
    if (values) {
        parts = Each(recipe.items, ItemAt);
    } else {
        parts.push_back(PartAt(source, Place::Source));
    }
    // How many texts the source takes: one for a relation, or all the cells of its rows. The
    // builder skips that many to reach the conditions.
    const std::size_t sourceParts = parts.size();
    const std::vector<Outcome> on = EachAt(recipe.conditions, Place::Expression);
    parts.insert(parts.end(), on.begin(), on.end());
    // Column and value are added side by side, so that the builder can take two texts for each
    // assignment. groupBy must be as long as fields.
    for (std::size_t i = 0; i < recipe.fields.size(); ++i) {
        parts.push_back(PartAt(recipe.fields[i], Place::Expression));
        parts.push_back(ItemAt(recipe.groupBy[i]));
    }
    const std::vector<Outcome> inserted = Each(recipe.insertValues, ItemAt);
    parts.insert(parts.end(), inserted.begin(), inserted.end());
    const Text name = table->Name();
    const Text alias = table->Alias();
    return Combined(parts, [&](const std::vector<Text>& t) {
        Text text = u"MERGE " + name + u" WITH (HOLDLOCK)" +
                    (alias.empty() ? u"" : u" AS " + alias) + u" USING ";
        std::size_t next = 0;
        if (values) {
            const std::size_t width = recipe.sourceColumns.size();
            text += u"(VALUES ";
            for (std::size_t row = 0; row < recipe.rows; ++row) {
                // Cuts one row out of the flat run of cells. With three columns, row 1 takes the
                // texts from 3 up to but not including 6.
                const std::vector<Text> cells(
                    t.begin() + static_cast<std::ptrdiff_t>(row * width),
                    t.begin() + static_cast<std::ptrdiff_t>((row + 1) * width));
                text += (row == 0 ? u"(" : u", (") + JoinList(cells, u", ") + u")";
            }
            text += u") AS " + recipe.sourceAlias + u" (" + JoinList(recipe.sourceColumns, u", ") +
                    u")";
        } else {
            text += t[0];
        }
        // From here on next moves through the texts in the order they were added: conditions, then
        // assignments, then inserted values. Each block has to move it past what it used.
        next = sourceParts;
        const std::vector<Text> conditions(
            t.begin() + static_cast<std::ptrdiff_t>(next),
            t.begin() + static_cast<std::ptrdiff_t>(next + recipe.conditions.size()));
        next += recipe.conditions.size();
        text += u" ON " + JoinList(conditions, u" AND ");
        if (recipe.matchedDelete) {
            text += u" WHEN MATCHED THEN DELETE";
        } else if (!recipe.fields.empty()) {
            text += u" WHEN MATCHED THEN UPDATE SET ";
            for (std::size_t i = 0; i < recipe.fields.size(); ++i) {
                text += (i == 0 ? u"" : u", ") + t[next] + u" = " + t[next + 1];
                next += 2;
            }
        }
        // The column list takes bare names, as SQL Server refuses a qualified column there.
        // Whatever texts are left after the assignments are the inserted values.
        if (!recipe.insertColumns.empty()) {
            std::vector<Text> columns;
            for (const Value& column : recipe.insertColumns) {
                columns.push_back(Text(Cast<SqlFieldImpl>(column.ObjectPointer())->Name().View()));
            }
            const std::vector<Text> cells(t.begin() + static_cast<std::ptrdiff_t>(next), t.end());
            text += u" WHEN NOT MATCHED THEN INSERT (" + JoinList(columns, u", ") + u") VALUES (" +
                    JoinList(cells, u", ") + u")";
        }
        if (!recipe.outputs.empty()) {
            text += u" OUTPUT " + JoinList(recipe.outputs, u", ");
        }
        // SQL Server demands the semicolon after a MERGE, unlike after the other writes, which are
        // expected without one.
        return text + u";";
    });
}

// What a write writes from what its parts write now: its own refusals first, then its parts.
Outcome ExpectedWrite(const Recipe& recipe) {
    using Statement = Recipe::Statement;
    if (recipe.statement == Statement::Merge) {
        return ExpectedMerge(recipe);
    }
    auto* table = Cast<SqlTable>(recipe.parts[0].ObjectPointer());
    const Text name = table->Name();
    const Text alias = table->Alias();
    // An insert needs columns, and either rows or a query to take them from. Past this check the
    // number of columns is not zero, and the division into rows below relies on that.
    if (recipe.statement == Statement::Insert &&
        (recipe.fields.empty() ||
         (recipe.rows == 0 && recipe.parts[1].ObjectPointer() == nullptr))) {
        return Outcome::Raised(InvalidCallError::kNumber,
                               u"InsertInto needs its rows: Set, Columns with Values, or Columns "
                               u"with From");
    }
    // The limit is on the rows of a VALUES list, and exactly kMostRows rows still pass. It is
    // checked before the parts, so a failing value in a list that is too long does not change the
    // error.
    if (recipe.statement == Statement::Insert && recipe.rows > SqlInsert::kMostRows) {
        return Outcome::Raised(InvalidCallError::kNumber,
                               u"InsertInto: SQL Server takes at most 1000 rows in one VALUES "
                               u"list: send the rows in batches (SQL.Batches(insert))");
    }
    if (recipe.statement == Statement::Update && recipe.fields.empty()) {
        return Outcome::Raised(InvalidCallError::kNumber,
                               u"Update needs at least one Set(column, value)");
    }
    Text output;
    // Made once, because its position differs: after the columns of an insert, after the
    // assignments of an update and after the target of a delete.
    if (!recipe.outputs.empty()) {
        output = u" OUTPUT " + JoinList(recipe.outputs, u", ");
    }
    std::vector<Outcome> parts;
    const Value& source = recipe.parts[1];
    if (recipe.statement == Statement::Insert) {
        if (source.ObjectPointer() != nullptr) {
            parts.push_back(PartAt(source, Place::Subquery));
        } else {
            parts = Each(recipe.items, ItemAt);
        }
        std::vector<Text> columns;
        for (const Value& column : recipe.fields) {
            columns.push_back(Text(Cast<SqlFieldImpl>(column.ObjectPointer())->Name().View()));
        }
        const std::size_t width = recipe.fields.size();
        const bool query = source.ObjectPointer() != nullptr;
        return Combined(parts, [&](const std::vector<Text>& t) {
            Text text = u"INSERT INTO " + name + u" (" + JoinList(columns, u", ") + u")" + output;
            if (query) {
                return text + u" " + t[0];
            }
            text += u" VALUES ";
            // The number of rows comes from the texts themselves: six texts for three columns are
            // two rows, cut at 0 to 3 and 3 to 6.
            for (std::size_t row = 0; row < t.size() / width; ++row) {
                const std::vector<Text> values(
                    t.begin() + static_cast<std::ptrdiff_t>(row * width),
                    t.begin() + static_cast<std::ptrdiff_t>((row + 1) * width));
                text += (row == 0 ? u"(" : u", (") + JoinList(values, u", ") + u")";
            }
            return text;
        });
    }
    const std::size_t sets = recipe.fields.size();
    for (std::size_t i = 0; i < sets; ++i) {
        parts.push_back(PartAt(recipe.fields[i], Place::Expression));
        parts.push_back(ItemAt(recipe.items[i]));
    }
    const bool from = source.ObjectPointer() != nullptr;
    // An aliased target needs a FROM even without a source, since that is where its alias is
    // declared. A source given by the caller takes this place, and the table is then not added
    // here.
    if (from) {
        parts.push_back(PartAt(source, Place::Source));
    } else if (!alias.empty()) {
        parts.push_back(PartAt(recipe.parts[0], Place::Source));
    }
    const std::vector<Outcome> conditions = EachAt(recipe.conditions, Place::Expression);
    parts.insert(parts.end(), conditions.begin(), conditions.end());
    const bool update = recipe.statement == Statement::Update;
    const std::size_t count = recipe.conditions.size();
    return Combined(parts, [&](const std::vector<Text>& t) {
        // Once there is an alias the statement must name its target by it. For a table Orders with
        // alias o, one assignment and one condition, the texts are column, value, source and
        // condition, giving UPDATE o SET ... FROM Orders o WHERE ...
        const Text target = alias.empty() ? name : alias;
        Text text;
        if (update) {
            text = u"UPDATE " + target + u" SET ";
            for (std::size_t i = 0; i < sets; ++i) {
                text += (i == 0 ? u"" : u", ") + t[2 * i] + u" = " + t[2 * i + 1];
            }
            text += output;
        } else if (alias.empty() && !from) {
            text = u"DELETE FROM " + name + output;
        } else {
            text = u"DELETE " + target + output;
        }
        // Skips the two texts of each assignment; a delete writes none, so its texts start with
        // the FROM or the conditions. The test for the FROM has to agree with the one that added
        // its part above, or the source would be read as a condition.
        std::size_t next = update ? 2 * sets : 0;
        if (from || !alias.empty()) {
            text += u" FROM " + t[next++];
        }
        if (count > 0) {
            const std::vector<Text> where(t.begin() + static_cast<std::ptrdiff_t>(next), t.end());
            text += u" WHERE " + JoinList(where, u" AND ");
        }
        return text;
    });
}

}  // namespace

// Keeps the pointer and copies nothing, so a later change to the map is seen at once. It must be
// set again, or set to null, before the map goes away. With null, the rules that need to know a
// part's recipe no longer apply.
void UseRecipes(const Recipes* recipes) {
    knownRecipes = recipes;
}

// A library error is a result like any other and becomes an outcome to compare. Any other standard
// exception breaks the library's promise and ends the run in Fail, which does not return, so that
// branch needs no value.
Outcome Rendered(const Ref<SqlElement>& element) {
    try {
        return Outcome::Of(element->ToSql());
    } catch (const KestrelError& error) {
        return Outcome::Raised(error.Number(), error.Description());
    } catch (const std::exception& error) {
        Fail("only the library's errors leave ToSql", u"a KestrelError", Narrowed(error.what()));
    }
}

Outcome RenderedAt(const Ref<SqlElement>& element, Place place) {
    // The writer's places are for the library's own elements. For a client's element the place is
    // dropped and ToSql is called, the same call that Rendered makes.
    if (element->IsForeign()) {
        return Rendered(element);  // a client's text is as it is, wherever it stands
    }
    try {
        return Outcome::Of(SqlWriter::RenderAt(*element, place));
    } catch (const KestrelError& error) {
        return Outcome::Raised(error.Number(), error.Description());
    } catch (const std::exception& error) {
        Fail("only the library's errors leave ToSql", u"a KestrelError", Narrowed(error.what()));
    }
}

// Writes the literals independently of the library, so that the two can disagree. Null and Empty
// differ: NULL for the one, an empty string literal for the other.
Outcome LiteralOf(const Value& value) {
    switch (value.Kind()) {
        case ValueKind::Null:
            return Outcome::Of(u"NULL");
        case ValueKind::Empty:
            return Outcome::Of(u"''");
        case ValueKind::Boolean:
            return Outcome::Of(value.BooleanValue() ? u"true" : u"false");
        case ValueKind::String:
            // A quote inside the string is doubled so that it does not end the literal: O'Brien
            // becomes 'O''Brien'.
            return Outcome::Of(Quoted(Text(value.StringValue())));
        case ValueKind::Byte:
        case ValueKind::Integer:
        case ValueKind::Long:
            return Outcome::Of(DecimalDigits(value.IntegerValue()));
        case ValueKind::Array:
            return Outcome::Raised(TypeMismatchError::kNumber, std::nullopt);
        default:
            // Fractions, currency, dates and the kinds left over are not spelled out here. Objects
            // end here as well, so a caller that wants an element's text must sort them out first.
            return Outcome::Unknown();
    }
}

Text TypeNameOf(const Value& value) {
    // There is no default, so a compiler that warns about unhandled enumerators will point here
    // when a kind is added. The names go into expected error messages, so their spelling counts.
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
            // A null object has no type to ask and is called Nothing. An array is named after its
            // elements: an element type named Long gives Long().
            return value.ObjectValue() ? value.ObjectValue()->TypeName() : u"Nothing";
        case ValueKind::Array:
            return Text(value.ArrayValue().ElementTypeName()) + u"()";
    }
    return {};
}

Outcome Expected(const Recipe& recipe) {
    // For the kinds that merely put two parts between fixed words. Both parts go through
    // PartOutcome, so neither is written for a special place.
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
            // Style 0 is the plain join, whose keyword comes from joinType, so its entry in the
            // table is not read. The last three styles take no condition, which the test for 3 and
            // above relies on: a new style with a condition has to go before them.
            static const std::array<Text, 6> kStyles = {
                u"", u"RIGHT JOIN", u"FULL JOIN", u"CROSS JOIN", u"CROSS APPLY", u"OUTER APPLY"};
            const Text keyword = recipe.joinStyle != 0         ? kStyles[recipe.joinStyle]
                                 : recipe.joinType == LeftJoin ? u"LEFT JOIN"
                                                               : u"INNER JOIN";
            const bool cross = recipe.joinStyle >= 3;  // no condition
            // The extension's joins write their parts for their places.
            const bool placed = recipe.joinStyle != 0;
            const auto part = [&](std::size_t i, Place place) {
                return placed ? PartAt(recipe.parts[i], place) : PartOutcome(recipe.parts[i]);
            };
            std::vector<Outcome> parts{part(0, Place::Source), part(1, Place::Source)};
            // For a cross join or an apply the third part is not rendered, so t holds two texts
            // and t[2] must not be touched. The same flag guards the ON below.
            if (!cross) {
                parts.push_back(part(2, Place::Expression));
            }
            return Combined(parts, [&](const std::vector<Text>& t) {
                // The parentheses let a join stand as the side of another. With alias j, two
                // tables A and B and a condition c it becomes ((SELECT * FROM (A INNER JOIN B ON
                // c)) j).
                const Text join = u"(" + t[0] + u" " + keyword + u" " + t[1] +
                                  (cross ? Text() : u" ON " + t[2]) + u")";
                return recipe.alias.empty()
                           ? join
                           : u"((SELECT * FROM " + join + u") " + recipe.alias + u")";
            });
        }
        case Recipe::Kind::Union: {
            const Text alias = recipe.alias.empty() ? Text{} : u" " + recipe.alias;
            // setOp is asked first, so flag matters only for a plain union. The parentheses inside
            // each word close the first operand and open the second: ((q1) UNION ALL (q2)).
            const Text op = recipe.setOp == 1   ? u") INTERSECT ("
                            : recipe.setOp == 2 ? u") EXCEPT ("
                            : recipe.flag       ? u") UNION ALL ("
                                                : u") UNION (";
            if (recipe.setOp == 0) {
                return binary(u"((", op, u"))" + alias);
            }
            // Intersect and Except: each operand a query, without an alias.
            return Combined({PartAt(recipe.parts[0], Place::Subquery),
                             PartAt(recipe.parts[1], Place::Subquery)},
                            [&](const std::vector<Text>& t) {
                                return u"((" + t[0] + op + t[1] + u"))" + alias;
                            });
        }
        // AND is written bare and OR between parentheses. As AND binds tighter in SQL, an OR
        // joined to another condition by AND would otherwise change its meaning: a AND (b OR c)
        // must not turn into a AND b OR c.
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
            // A concatenation keeps its arguments as its parts; a function keeps one value, which
            // may be a list or an array and is unpacked at this moment.
            const ValueVector arguments = concat ? recipe.parts : ArgumentsNow(recipe.parts[0]);
            const Text distinct = recipe.flag ? u"DISTINCT " : u"";
            return Combined(Each(arguments, ItemOutcome), [&](const std::vector<Text>& t) {
                if (!concat) {
                    return recipe.name + u"(" + distinct + JoinList(t, u", ") + u")" +
                           AliasSuffix(recipe.alias);
                }
                // In SQL Server + adds numbers but joins strings, so each argument is first made
                // text. For a and 'x' the result is (CONVERT(nvarchar(max),
                // a)+CONVERT(nvarchar(max), 'x')), with DISTINCT before the opening parenthesis if
                // flag is set.
                std::vector<Text> converted;
                for (const Text& text : t) {
                    converted.push_back(u"CONVERT(nvarchar(max), " + text + u")");
                }
                return distinct + u"(" + JoinList(converted, u"+") + u")" +
                       AliasSuffix(recipe.alias);
            });
        }
        // NOT binds tighter than AND, and an AND brings no parentheses of its own, so without
        // these only its first half would be negated.
        case Recipe::Kind::Not:
            return Combined({PartAt(recipe.parts[0], Place::Expression)},
                            [](const std::vector<Text>& t) { return u"NOT (" + t[0] + u")"; });
        case Recipe::Kind::Exists: {
            // Without flag the part is a relation and needs a SELECT put round it; with flag it is
            // already a query and goes in as it is.
            if (!recipe.flag) {
                // The query of the relation's rows, written for its place: the relation as a
                // source.
                return Combined({PartAt(recipe.parts[0], Place::Source)},
                                [](const std::vector<Text>& t) {
                                    return u"EXISTS (SELECT * FROM " + t[0] + u")";
                                });
            }
            return Combined({PartAt(recipe.parts[0], Place::Subquery)},
                            [](const std::vector<Text>& t) { return u"EXISTS (" + t[0] + u")"; });
        }
        case Recipe::Kind::Between:
            return Combined({PartAt(recipe.parts[0], Place::Expression), ItemAt(recipe.parts[1]),
                             ItemAt(recipe.parts[2])},
                            [&](const std::vector<Text>& t) {
                                return t[0] + (recipe.flag ? u" NOT BETWEEN " : u" BETWEEN ") +
                                       t[1] + u" AND " + t[2];
                            });
        case Recipe::Kind::Ordering:
            return Combined({PartAt(recipe.parts[0], Place::Expression)},
                            [&](const std::vector<Text>& t) {
                                return t[0] + (recipe.flag ? u" DESC" : u" ASC");
                            });
        case Recipe::Kind::Word:
            return Outcome::Of(recipe.name);
        case Recipe::Kind::Subquery:
            // The query written as a value wherever it stands.
            return Combined(
                {PartAt(recipe.parts[0], Place::Expression)},
                [&](const std::vector<Text>& t) { return t[0] + AliasSuffix(recipe.alias); });
        case Recipe::Kind::Raw: {
            // Each value its literal, each element written as a value, between the texts.
            std::vector<Outcome> values;
            // The texts lie in items and the values in parts, with one text more than there are
            // values, as each value stands between two. Texts \"x > \" and \"\" round the value 5
            // give x > 5. Without values the last text is the whole.
            for (const Value& value : recipe.parts) {
                values.push_back(value.IsObject() ? PartAt(value, Place::Expression)
                                                  : LiteralOf(value));
            }
            return Combined(values, [&](const std::vector<Text>& t) {
                Text text;
                for (std::size_t i = 0; i < t.size(); ++i) {
                    text += Text(recipe.items[i].StringValue()) + t[i];
                }
                return text + Text(recipe.items.back().StringValue()) + AliasSuffix(recipe.alias);
            });
        }
        // Operator and operands stand without spaces, inside parentheses that keep the result
        // whole in a larger expression; the alias goes outside them. The left side has to be an
        // element, the right one may also be a plain value.
        case Recipe::Kind::Arithmetic:
            return Combined(
                {PartAt(recipe.parts[0], Place::Expression), OperandAt(recipe.parts[1])},
                [&](const std::vector<Text>& t) {
                    return u"(" + t[0] + recipe.name + t[1] + u")" + AliasSuffix(recipe.alias);
                });
        case Recipe::Kind::Case:
            return ExpectedCase(recipe);
        case Recipe::Kind::Conversion:
            return Combined({OperandAt(recipe.parts[0])}, [&](const std::vector<Text>& t) {
                const Text alias = AliasSuffix(recipe.alias);
                if (!recipe.flag) {
                    return u"CAST(" + t[0] + u" AS " + recipe.name + u")" + alias;
                }
                // A negative style means that none was given. A style of 0 is a real one and is
                // written, so the test must not become one for zero.
                const Text style =
                    recipe.style < 0 ? Text{} : u", " + WholeNumberText(recipe.style);
                return u"CONVERT(" + recipe.name + u", " + t[0] + style + u")" + alias;
            });
        case Recipe::Kind::Collation:
            return Combined(
                {PartAt(recipe.parts[0], Place::Expression)}, [&](const std::vector<Text>& t) {
                    return t[0] + u" COLLATE " + recipe.name + AliasSuffix(recipe.alias);
                });
        case Recipe::Kind::Write:
            return ExpectedWrite(recipe);
        // The parts are the call, then as many partition items as windowPartition says, then the
        // items to order by. With a windowPartition of 2 and four parts, 1 and 2 go to PARTITION
        // BY and 3 to ORDER BY. The count must not go past the parts.
        case Recipe::Kind::WindowFunction: {
            // The call and every window item are expressions; the alias, on a select list
            // item.
            return Combined(
                EachAt(recipe.parts, Place::Expression), [&](const std::vector<Text>& t) {
                    const auto items = [&](std::size_t from, std::size_t to) {
                        return JoinList(
                            std::vector<Text>(t.begin() + static_cast<std::ptrdiff_t>(from),
                                              t.begin() + static_cast<std::ptrdiff_t>(to)),
                            u", ");
                    };
                    const std::size_t partition = 1 + recipe.windowPartition;
                    // Gathered first and joined by spaces, so that a missing clause leaves no gap;
                    // with none at all the text ends in OVER (). SQL Server fixes the order of the
                    // clauses, so they must be added in this one.
                    std::vector<Text> clauses;
                    if (partition > 1) {
                        clauses.push_back(u"PARTITION BY " + items(1, partition));
                    }
                    if (t.size() > partition) {
                        clauses.push_back(u"ORDER BY " + items(partition, t.size()));
                    }
                    if (!recipe.name.empty()) {
                        clauses.push_back(recipe.name);
                    }
                    return t[0] + u" OVER (" + JoinList(clauses, u" ") + u")" +
                           AliasSuffix(recipe.alias);
                });
        }
        // No text is modelled for these two, so they fall through to Unknown and are accepted
        // however they render.
        case Recipe::Kind::JoinBuilder:
        case Recipe::Kind::Client:
            break;
    }
    return Outcome::Unknown();
}

// The two sides are not alike: actual is what came, expected how much was known beforehand. Texts
// must agree to the last code unit, an error in its number, and its description only where one is
// expected. With Unknown an error passes as well as a text.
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

// Words for a failure message, not for comparison. An expected error without a description says
// so, which tells a reader that only the number was compared.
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
