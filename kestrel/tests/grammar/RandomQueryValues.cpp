// The builder's calls that make queries and words into values: COUNT(*), a date function with its
// date part, a query as a value, IN over a query, a SELECT without FROM, and Raw with values.
#include "BuildingBlocks.h"

namespace kestrel::grammar {

using namespace blocks;

void RandomTrees::QueryValue() {
    switch (std::uniform_int_distribution<int>(0, 5)(random_)) {
        case 0:
            return CountStar();
        case 1:
            return DateFunction();
        case 2:
            return SubqueryValue();
        case 3:
            return InQuery();
        case 4:
            return SelectWithoutFrom();
        default:
            return RawText();
    }
}

void RandomTrees::CountStar() {
    // Now and then with Distinct, which the library refuses.
    const bool distinct = std::bernoulli_distribution(0.1)(random_);
    const std::string recipe =
        std::string("SQL.Func(\"COUNT\", SQL.Star") + (distinct ? ", True)" : ")");
    Node node{Sort::Expression, Shape::Function};
    if (Attempt(recipe, [&] { node.object = sql_->Func(u"COUNT", sql_->Star(), distinct); })) {
        Add(std::move(node), recipe);
    }
}

void RandomTrees::DateFunction() {
    constexpr std::array kParts{u"day", u"dd", u"MONTH", u"iso_week", u"week"};
    const auto part = kParts[std::uniform_int_distribution<std::size_t>(0, 4)(random_)];
    const bool add = std::bernoulli_distribution(0.5)(random_);
    Arguments arguments;
    arguments.Add(ValueOrExpression(false));
    arguments.Add(ValueOrExpression(false));
    const std::string recipe = std::string("SQL.Func(") + (add ? "\"DATEADD\"" : "\"DATEDIFF\"") +
                               ", Array(SQL.DatePart(" + Quoted(part) + "), " + arguments.List() +
                               "))";
    Node node{Sort::Expression, Shape::Function};
    node.parts = arguments.nodes;
    node.values = arguments.parameters;
    bool unsound = arguments.boolean;
    for (const int argument : arguments.nodes) {
        unsound = unsound || NoPlaceForIt(At(argument));
    }
    node.unsound = unsound;
    if (Attempt(recipe, [&] {
            std::vector<Value> items{Value(sql_->DatePart(part))};
            items.insert(items.end(), arguments.values.begin(), arguments.values.end());
            node.object = sql_->Func(add ? u"DATEADD" : u"DATEDIFF", Value(ValueArray(items)));
        })) {
        Add(std::move(node), recipe);
    }
}

void RandomTrees::SubqueryValue() {
    // Any relation: the library refuses what is no query of one select item.
    const int relation = PickRelation();
    const std::string recipe = "SQL.Subquery(" + Name(relation) + ")";
    // Written for the place of a value wherever it stands: its query in parentheses, no alias.
    Node node{Sort::Expression};
    node.parts = {relation};
    if (Attempt(recipe, [&] { node.object = sql_->Subquery(Relation(At(relation))); })) {
        Add(std::move(node), recipe);
    }
}

void RandomTrees::InQuery() {
    const int left = Pick(Sort::Expression);
    if (left < 0) {
        return;
    }
    const int relation = PickRelation();
    const bool negated = std::bernoulli_distribution(0.3)(random_);
    const std::string recipe =
        Name(left) + (negated ? ".NotInQuery(" : ".InQuery(") + Name(relation) + ")";
    Node node{Sort::Condition};
    node.parts = {left, relation};
    if (Attempt(recipe, [&] {
            const Ref<SqlRelation> query = Relation(At(relation));
            node.object =
                negated ? Field(At(left))->NotInQuery(query) : Field(At(left))->InQuery(query);
        })) {
        Add(std::move(node), recipe);
    }
}

void RandomTrees::SelectWithoutFrom() {
    Arguments items;
    std::vector<std::string> columns;
    const int count = std::uniform_int_distribution<int>(1, 2)(random_);
    for (int i = 0; i < count; ++i) {
        const int expression = Pick(Sort::Expression);
        if (expression < 0) {
            items.values.push_back(Value(u"*"));  // refused: no table to take the columns of
            items.recipes.push_back("\"*\"");
            columns.push_back("*");
            continue;
        }
        items.Add(NodeOperand(expression));
        columns.push_back(At(expression).name);
    }
    Node node{Sort::Relation, Shape::Query};
    node.columns = std::move(columns);
    node.parts = items.nodes;
    bool unsound = false;
    for (std::size_t i = 0; i < items.nodes.size(); ++i) {
        unsound = unsound || (i > 0 && At(items.nodes[i]).distinctConcat);
    }
    node.unsound = unsound;
    AddRelation(std::move(node), "SQL.Select(" + items.List() + ")", 0.3, "s",
                [&] { return sql_->Select(items.Array()); });
}

void RandomTrees::RawText() {
    // The caller's SQL around the markers, and now and then a count of values that differs.
    constexpr std::array<std::pair<const char16_t*, int>, 4> kTexts{
        {{u"(? + ?)", 2}, {u"COALESCE(?, ?)", 2}, {u"ABS(?)", 1}, {u"SYSDATETIME()", 0}}};
    const auto& chosen =
        kTexts[std::uniform_int_distribution<std::size_t>(0, kTexts.size() - 1)(random_)];
    const std::u16string_view text = chosen.first;
    const int markers = chosen.second;
    const int count = std::bernoulli_distribution(0.05)(random_) ? markers + 1 : markers;
    Arguments values;
    for (int i = 0; i < count; ++i) {
        values.Add(ValueOrExpression(true));
    }
    const std::string recipe = "SQL.Raw(" + Quoted(text) + ", Array(" + values.List() + "))";
    Node node{Sort::Expression};
    node.parts = values.nodes;
    node.values = values.parameters;
    // Its elements are written as values wherever it stands; a Boolean's literal is no T-SQL.
    node.unsound = values.boolean;
    if (Attempt(recipe, [&] { node.object = sql_->Raw(text, Value(values.Array())); })) {
        Add(std::move(node), recipe);
    }
}

}  // namespace kestrel::grammar
