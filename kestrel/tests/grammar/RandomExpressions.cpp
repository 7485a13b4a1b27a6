// The builder's calls that make expressions, conditions and ordering items.
#include "BuildingBlocks.h"

#include <functional>

namespace kestrel::grammar {

using namespace blocks;

void RandomTrees::CallFunction() {
    struct Function {
        const char16_t* name;
        int arguments;
        bool aggregate;
    };
    constexpr std::array<Function, 10> kFunctions{{{u"UPPER", 1, false},
                                                   {u"ABS", 1, false},
                                                   {u"ISNULL", 2, false},
                                                   {u"COALESCE", 2, false},
                                                   {u"DATEFROMPARTS", 3, false},
                                                   {u"GETDATE", 0, false},
                                                   {u"SUM", 1, true},
                                                   {u"COUNT", 1, true},
                                                   {u"MAX", 1, true},
                                                   {u"", 1, false}}};
    const Function& function =
        kFunctions[std::uniform_int_distribution<std::size_t>(0, kFunctions.size() - 1)(random_)];
    const std::u16string_view name = function.name;
    Arguments arguments;
    bool unsound = false;
    for (int i = 0; i < function.arguments; ++i) {
        // Now and then a relation: «(SELECT ...)» from the function without a name, the way the
        // manual gives to compare with a subquery; under a name, the bare statement.
        if (std::bernoulli_distribution(name.empty() ? 0.5 : 0.04)(random_)) {
            const int relation = PickRelation();
            arguments.Add(NodeOperand(relation));
            // Of more than one column, it is no value (Msg 116).
            unsound = unsound || !name.empty() || !IsSubquery(At(relation)) ||
                      At(relation).aliased || At(relation).columns.size() > 1;
            continue;
        }
        const Operand operand = ValueOrExpression(false);
        arguments.Add(operand);
        unsound = unsound || (operand.node >= 0 && NoPlaceForIt(At(operand.node)));
    }
    const bool distinct = function.aggregate && std::bernoulli_distribution(0.3)(random_);
    const std::string recipe = "SQL.Func(" + Quoted(name) + ", Array(" + arguments.List() + ")" +
                               (distinct ? ", True)" : ")");
    Node node{Sort::Expression, Shape::Function};
    node.parts = arguments.nodes;
    node.values = arguments.parameters;
    node.unsound = unsound || arguments.boolean;
    if (Attempt(recipe,
                [&] { node.object = sql_->Func(name, Value(arguments.Array()), distinct); })) {
        Add(std::move(node), recipe);
    }
}

void RandomTrees::Concatenate() {
    Arguments arguments;
    bool unsound = false;
    const int count = std::uniform_int_distribution<int>(1, 3)(random_);
    for (int i = 0; i < count; ++i) {
        const Operand operand = ValueOrExpression(false);
        arguments.Add(operand);
        unsound = unsound || (operand.node >= 0 && NoPlaceForIt(At(operand.node)));
    }
    const bool distinct = std::bernoulli_distribution(0.25)(random_);
    const std::string recipe =
        "SQL.Concat(Array(" + arguments.List() + ")" + (distinct ? ", True)" : ")");
    Node node{Sort::Expression, Shape::Concat};
    node.parts = arguments.nodes;
    node.values = arguments.parameters;
    node.unsound = unsound || arguments.boolean;
    node.distinctConcat = distinct;
    if (Attempt(recipe, [&] { node.object = sql_->Concat(Value(arguments.Array()), distinct); })) {
        Add(std::move(node), recipe);
    }
}

void RandomTrees::AliasExpression() {
    const int expression = Pick(Sort::Expression);
    if (expression < 0) {
        return;
    }
    const std::string alias = NewAlias("y");
    const std::string recipe = Name(expression) + ".As(\"" + alias + "\")";
    // The aliased field writes the same arguments, the same values: they are one expression.
    Node node{Sort::Expression, At(expression).shape};
    node.parts = {expression};
    node.relation = At(expression).relation;
    node.aliased = true;
    node.name = alias;
    node.distinctConcat = At(expression).distinctConcat;
    if (Attempt(recipe, [&] { node.object = Field(At(expression))->As(Wide(alias)); })) {
        Add(std::move(node), recipe);
    }
}

// --- conditions -------------------------------------------------------------------------------

void RandomTrees::Compare() {
    const int left = Pick(Sort::Expression);
    if (left < 0) {
        MakeField();
        return;
    }
    constexpr std::array kOperators{"Eq", "NotEq", "Lt", "Gt", "Lte", "Gte"};
    const std::size_t op = std::uniform_int_distribution<std::size_t>(0, 5)(random_);
    Operand right;
    bool unsound = NoPlaceForIt(At(left));
    if (std::bernoulli_distribution(0.08)(random_)) {
        // A subquery compared as the original comparisons write it: without parentheses.
        right = NodeOperand(PickRelation());
        unsound = true;
    } else {
        right = ValueOrExpression(op < 2);
        unsound = unsound || right.boolean || (right.node >= 0 && NoPlaceForIt(At(right.node)));
    }
    const std::string recipe = Name(left) + "." + kOperators[op] + "(" + right.recipe + ")";
    Node node{Sort::Condition};
    node.parts = {left};
    if (right.node >= 0) {
        node.parts.push_back(right.node);
    }
    node.values = right.values;
    node.unsound = unsound;
    if (Attempt(recipe, [&] {
            SqlField& field = *Field(At(left));
            switch (op) {
                case 0:
                    node.object = field.Eq(right.value);
                    break;
                case 1:
                    node.object = field.NotEq(right.value);
                    break;
                case 2:
                    node.object = field.Lt(right.value);
                    break;
                case 3:
                    node.object = field.Gt(right.value);
                    break;
                case 4:
                    node.object = field.Lte(right.value);
                    break;
                default:
                    node.object = field.Gte(right.value);
                    break;
            }
        })) {
        Add(std::move(node), recipe);
    }
}

void RandomTrees::Match() {
    const int left = Pick(Sort::Expression);
    if (left < 0) {
        return;
    }
    const bool negated = std::bernoulli_distribution(0.3)(random_);
    const bool text = std::bernoulli_distribution(0.8)(random_);
    const std::string recipe =
        Name(left) + (negated ? ".NotLike(" : ".Like(") + (text ? "\"O'*\"" : "5") + ")";
    Node node{Sort::Condition};
    node.parts = {left};
    node.values = 1;
    node.unsound = NoPlaceForIt(At(left));
    const Value pattern = text ? Value(u"O'*") : Value(5);
    if (Attempt(recipe, [&] {
            node.object =
                negated ? Field(At(left))->NotLike(pattern) : Field(At(left))->Like(pattern);
        })) {
        Add(std::move(node), recipe);
    }
}

void RandomTrees::InList() {
    const int left = Pick(Sort::Expression);
    if (left < 0) {
        return;
    }
    Arguments items;
    bool unsound = NoPlaceForIt(At(left));
    if (std::bernoulli_distribution(0.2)(random_)) {
        // A relation as the only item is the list: a union writes its own parentheses, a query
        // does not.
        const int relation = PickRelation();
        items.Add(NodeOperand(relation));
        unsound = unsound || At(relation).shape != Shape::SetOperation || At(relation).aliased;
    } else {
        const int count = std::uniform_int_distribution<int>(0, 3)(random_);
        for (int i = 0; i < count; ++i) {
            const Operand item = ValueOrExpression(true);
            items.Add(item);
            unsound = unsound || (item.node >= 0 && NoPlaceForIt(At(item.node)));
        }
    }
    const bool negated = std::bernoulli_distribution(0.3)(random_);
    const std::string recipe = Name(left) + (negated ? ".NotIn(" : ".In(") + items.List() + ")";
    Node node{Sort::Condition};
    node.parts = items.nodes;
    if (!items.values.empty()) {
        node.parts.push_back(left);  // an empty list is written 1 = 0 (or 1 = 1), without it
    }
    node.values = items.parameters;
    node.unsound = unsound || items.boolean;
    if (Attempt(recipe, [&] {
            node.object = negated ? Field(At(left))->NotIn(items.Array())
                                  : Field(At(left))->In(items.Array());
        })) {
        Add(std::move(node), recipe);
    }
}

void RandomTrees::Combine() {
    const int left = Pick(Sort::Condition);
    const int right = Pick(Sort::Condition);
    if (left < 0 || right < 0) {
        return;
    }
    const bool both = std::bernoulli_distribution(0.6)(random_);
    const std::string recipe = Name(left) + (both ? ".And(" : ".Or(") + Name(right) + ")";
    Node node{Sort::Condition};
    node.parts = {left, right};
    if (Attempt(recipe, [&] {
            node.object = both ? Condition(At(left))->And(Condition(At(right)))
                               : Condition(At(left))->Or(Condition(At(right)));
        })) {
        Add(std::move(node), recipe);
    }
}

void RandomTrees::Negate() {
    const int condition = Pick(Sort::Condition);
    if (condition < 0) {
        return;
    }
    const std::string recipe = "SQL.Not(" + Name(condition) + ")";
    Node node{Sort::Condition};
    node.parts = {condition};
    if (Attempt(recipe, [&] { node.object = sql_->Not(Condition(At(condition))); })) {
        Add(std::move(node), recipe);
    }
}

void RandomTrees::Exists() {
    const int relation = PickRelation();
    const std::string recipe = "SQL.Exists(" + Name(relation) + ")";
    Node node{Sort::Condition};
    node.parts = {relation};
    if (Attempt(recipe, [&] { node.object = sql_->Exists(Relation(At(relation))); })) {
        Add(std::move(node), recipe);
    }
}

void RandomTrees::Between() {
    const int left = Pick(Sort::Expression);
    if (left < 0) {
        return;
    }
    // A Null bound now and then: never true, so the library must refuse it.
    const bool nulls = std::bernoulli_distribution(0.1)(random_);
    const Operand low = ValueOrExpression(nulls);
    const Operand high = ValueOrExpression(nulls);
    const bool negated = std::bernoulli_distribution(0.3)(random_);
    const std::string recipe = Name(left) + (negated ? ".NotBetween(" : ".Between(") + low.recipe +
                               ", " + high.recipe + ")";
    Node node{Sort::Condition};
    node.parts = {left};
    for (const Operand* bound : {&low, &high}) {
        if (bound->node >= 0) {
            node.parts.push_back(bound->node);
        }
    }
    node.values = low.values + high.values;
    node.unsound = low.boolean || high.boolean;
    if (Attempt(recipe, [&] {
            node.object = negated ? Field(At(left))->NotBetween(low.value, high.value)
                                  : Field(At(left))->Between(low.value, high.value);
        })) {
        Add(std::move(node), recipe);
    }
}

void RandomTrees::InArray() {
    const int left = Pick(Sort::Expression);
    if (left < 0) {
        return;
    }
    Arguments items;
    const int count = std::uniform_int_distribution<int>(0, 3)(random_);
    for (int i = 0; i < count; ++i) {
        if (std::bernoulli_distribution(0.2)(random_)) {
            items.Add(NodeOperand(PickRelation()));
        } else {
            items.Add(ValueOrExpression(true));
        }
    }
    const bool negated = std::bernoulli_distribution(0.3)(random_);
    const std::string recipe =
        Name(left) + (negated ? ".NotInArray(Array(" : ".InArray(Array(") + items.List() + "))";
    Node node{Sort::Condition};
    node.parts = items.nodes;
    if (!items.values.empty()) {
        node.parts.push_back(left);
    }
    node.values = items.parameters;
    node.unsound = items.boolean;
    if (Attempt(recipe, [&] {
            const Value array(items.Array());
            node.object =
                negated ? Field(At(left))->NotInArray(array) : Field(At(left))->InArray(array);
        })) {
        Add(std::move(node), recipe);
    }
}

void RandomTrees::Order() {
    const int expression = Pick(Sort::Expression);
    if (expression < 0) {
        return;
    }
    const bool descending = std::bernoulli_distribution(0.5)(random_);
    const std::string recipe = Name(expression) + (descending ? ".Desc" : ".Asc");
    Node node{Sort::Ordering};
    node.parts = {expression};
    if (Attempt(recipe, [&] {
            node.object = descending ? Field(At(expression))->Desc() : Field(At(expression))->Asc();
        })) {
        Add(std::move(node), recipe);
    }
}

}  // namespace kestrel::grammar
