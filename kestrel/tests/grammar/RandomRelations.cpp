// The builder's calls that make relations: the original operations and the vocabulary's clauses,
// joins and set operations.
#include "BuildingBlocks.h"

#include <functional>

namespace kestrel::grammar {

using namespace blocks;

void RandomTrees::AddRelation(Node node, std::string recipe, double aliased, const char* prefix,
                              const std::function<Ref<SqlRelation>()>& make) {
    Ref<SqlRelation> relation;
    if (!Attempt(recipe, [&] { relation = make(); })) {
        return;
    }
    if (std::bernoulli_distribution(aliased)(random_)) {
        Alias(node, relation, recipe, prefix);
    }
    node.object = relation;
    Add(std::move(node), recipe);
}

void RandomTrees::MakeTable() {
    const auto name = kTables[std::uniform_int_distribution<std::size_t>(0, 3)(random_)];
    Node node{Sort::Relation, Shape::Table};
    Ref<SqlRelation> table = sql_->Table(name);
    std::string recipe = "SQL.Table(" + Quoted(name) + ")";
    if (std::bernoulli_distribution(0.7)(random_)) {
        Alias(node, table, recipe, "t");
    }
    node.object = table;
    Add(std::move(node), recipe);
}

void RandomTrees::MakeField() {
    const int relation = PickRelation();
    const auto name = kColumns[std::uniform_int_distribution<std::size_t>(0, 3)(random_)];
    const std::string recipe = Name(relation) + ".Field(" + Quoted(name) + ")";
    Node node{Sort::Expression, Shape::Column};
    node.name = ToUtf8(name);
    node.relation = relation;
    // A query or set operation without an alias has no name to qualify its fields with.
    node.unsound = IsSubquery(At(relation)) && !At(relation).aliased;
    if (Attempt(recipe, [&] { node.object = Relation(At(relation))->Field(name); })) {
        Add(std::move(node), recipe);
    }
}

void RandomTrees::SelectFrom() {
    const int source = PickRelation();
    Arguments items;
    const int count = std::bernoulli_distribution(0.03)(random_)
                          ? 0
                          : std::uniform_int_distribution<int>(1, 3)(random_);
    bool laterDistinct = false;
    std::vector<std::string> columns;
    for (int i = 0; i < count; ++i) {
        const int expression = Pick(Sort::Expression);
        if (expression < 0 || std::bernoulli_distribution(0.2)(random_)) {
            const bool star = std::bernoulli_distribution(0.3)(random_);
            items.values.push_back(Value(star ? u"*" : u"Id"));
            items.recipes.push_back(star ? "\"*\"" : "\"Id\"");
            columns.push_back(star ? "*" : "Id");
        } else {
            items.Add(NodeOperand(expression));
            laterDistinct = laterDistinct || (i > 0 && At(expression).distinctConcat);
            columns.push_back(At(expression).name);
        }
    }
    Node node{Sort::Relation, Shape::Query};
    node.columns = std::move(columns);
    node.parts = items.nodes;
    node.parts.push_back(source);
    node.unsound = count == 0 || UnsoundSource(At(source)) || laterDistinct;
    std::string recipe = Name(source) + ".Select(" + items.List() + ")";
    AddRelation(std::move(node), std::move(recipe), 0.4, "q",
                [&] { return Relation(At(source))->Select(items.Array()); });
}

void RandomTrees::Filter() {
    const int source = PickRelation();
    const int condition = Pick(Sort::Condition);
    if (condition < 0) {
        Compare();
        return;
    }
    const std::string call = ".Where(" + Name(condition) + ")";
    if (At(source).shape == Shape::Query) {
        if (Reaches({condition}, source)) {
            return;
        }
        if (Attempt(Recipe(source) + "; " + Name(source) + call,
                    [&] { Relation(At(source))->Where(Condition(At(condition))); })) {
            Amend(source, Name(source) + call);
            nodes_[static_cast<std::size_t>(source)].parts.push_back(condition);
        }
        return;
    }
    Node node{Sort::Relation, Shape::Query};
    node.columns = {"*"};
    node.parts = {source, condition};
    node.unsound = UnsoundSource(At(source));
    std::string recipe = Name(source) + call;
    AddRelation(std::move(node), std::move(recipe), 0.3, "q",
                [&] { return Relation(At(source))->Where(Condition(At(condition))); });
}

void RandomTrees::JoinOn() {
    const int left = PickRelation();
    const int right = PickRelation();
    const int condition = Pick(Sort::Condition);
    if (condition < 0) {
        Compare();
        return;
    }
    const int type = std::uniform_int_distribution<int>(0, 1)(random_);
    std::string recipe = Name(left) + ".Join(" + Name(right) + ", " + std::to_string(type) +
                         ").On(" + Name(condition) + ")";
    Node node{Sort::Relation, Shape::Join};
    node.parts = {left, right, condition};
    node.unsound = UnsoundSource(At(left)) || UnsoundSource(At(right));
    AddRelation(std::move(node), std::move(recipe), 0.15, "j", [&] {
        return Relation(At(left))->Join(Relation(At(right)), type)->On(Condition(At(condition)));
    });
}

void RandomTrees::Unite() {
    const int left = PickRelation();
    const int right = PickRelation();
    const bool all = std::bernoulli_distribution(0.5)(random_);
    std::string recipe = Name(left) + (all ? ".UnionAll(" : ".Union(") + Name(right) + ")";
    Node node{Sort::Relation, Shape::SetOperation};
    node.columns = IsSubquery(At(left)) ? At(left).columns : std::vector<std::string>{"*"};
    node.parts = {left, right};
    // Union writes each operand as it renders: a table or join is no query there, and an aliased
    // query brings its alias along.
    const auto unsoundOperand = [&](int id) { return !IsSubquery(At(id)) || At(id).aliased; };
    node.unsound = unsoundOperand(left) || unsoundOperand(right);
    AddRelation(std::move(node), std::move(recipe), 0.4, "u", [&] {
        return all ? Relation(At(left))->UnionAll(Relation(At(right)))
                   : Relation(At(left))->Union(Relation(At(right)));
    });
}

void RandomTrees::Clause() {
    const int source = PickRelation();
    Arguments arguments;
    std::string call;
    std::function<Ref<SqlRelation>(SqlRelation&)> apply;
    switch (std::uniform_int_distribution<int>(0, 5)(random_)) {
        case 0: {
            const int count = std::bernoulli_distribution(0.03)(random_)
                                  ? 0
                                  : std::uniform_int_distribution<int>(1, 2)(random_);
            for (int i = 0; i < count; ++i) {
                const int item = std::bernoulli_distribution(0.5)(random_) ? Pick(Sort::Ordering)
                                                                           : Pick(Sort::Expression);
                if (item >= 0) {
                    arguments.Add(NodeOperand(item));
                }
            }
            call = ".OrderBy(" + arguments.List() + ")";
            apply = [&](SqlRelation& r) { return r.OrderBy(arguments.Array()); };
            break;
        }
        case 1: {
            const int count = std::uniform_int_distribution<int>(1, 2)(random_);
            for (int i = 0; i < count; ++i) {
                if (const int item = Pick(Sort::Expression); item >= 0) {
                    arguments.Add(NodeOperand(item));
                }
            }
            call = ".GroupBy(" + arguments.List() + ")";
            apply = [&](SqlRelation& r) { return r.GroupBy(arguments.Array()); };
            break;
        }
        case 2: {
            const int condition = Pick(Sort::Condition);
            if (condition < 0) {
                return;
            }
            arguments.Add(NodeOperand(condition));
            call = ".Having(" + Name(condition) + ")";
            apply = [&, condition](SqlRelation& r) { return r.Having(Condition(At(condition))); };
            break;
        }
        case 3:
            call = ".Distinct";
            apply = [](SqlRelation& r) { return r.Distinct(); };
            break;
        case 4: {
            constexpr std::array kCounts{0, 1, 5, 10, -1};
            const int count = kCounts[std::uniform_int_distribution<std::size_t>(0, 4)(random_)];
            // A whole Currency count now and then: a number type as good as a Long.
            const bool currency = std::bernoulli_distribution(0.2)(random_);
            arguments.parameters = 1;
            call = currency ? ".Top(CCur(" + std::to_string(count) + "))"
                            : ".Top(" + std::to_string(count) + ")";
            apply = [count, currency](SqlRelation& r) {
                return r.Top(currency ? Value::Currency(count * 10000LL) : Value(count));
            };
            break;
        }
        default: {
            const int skip = std::bernoulli_distribution(0.5)(random_) ? 0 : 20;
            const int fetch = std::uniform_int_distribution<int>(-1, 10)(random_);
            arguments.parameters = fetch < 0 ? 1 : 2;
            call = ".Offset(" + std::to_string(skip) +
                   (fetch < 0 ? "" : ", " + std::to_string(fetch)) + ")";
            apply = [skip, fetch](SqlRelation& r) {
                return fetch < 0 ? r.Offset(skip) : r.Offset(skip, fetch);
            };
            break;
        }
    }
    if (At(source).shape == Shape::Query) {
        // A query takes the clause itself, as its Where does.
        if (Reaches(arguments.nodes, source)) {
            return;
        }
        if (Attempt(Recipe(source) + "; " + Name(source) + call,
                    [&] { apply(*Relation(At(source))); })) {
            Amend(source, Name(source) + call);
            Node& query = nodes_[static_cast<std::size_t>(source)];
            query.parts.insert(query.parts.end(), arguments.nodes.begin(), arguments.nodes.end());
            query.values += arguments.parameters;
        }
        return;
    }
    Node node{Sort::Relation, Shape::Query};
    node.columns = {"*"};
    node.parts = arguments.nodes;
    node.parts.push_back(source);
    node.values = arguments.parameters;
    std::string recipe = Name(source) + call;
    AddRelation(std::move(node), std::move(recipe), 0.2, "q",
                [&] { return apply(*Relation(At(source))); });
}

void RandomTrees::VocabularyJoin() {
    const int left = PickRelation();
    const int right = PickRelation();
    const int condition = Pick(Sort::Condition);
    const int kind = std::uniform_int_distribution<int>(0, 2)(random_);
    if (kind < 2 && condition < 0) {
        return;
    }
    std::string recipe = Name(left) +
                         (kind == 0   ? ".RightJoin("
                          : kind == 1 ? ".FullJoin("
                                      : ".CrossJoin(") +
                         Name(right) + ")" + (kind < 2 ? ".On(" + Name(condition) + ")" : "");
    Node node{Sort::Relation, Shape::Join};
    node.parts = {left, right};
    if (kind < 2) {
        node.parts.push_back(condition);
    }
    AddRelation(std::move(node), std::move(recipe), 0.1, "j", [&] {
        SqlRelation& l = *Relation(At(left));
        const Ref<SqlRelation> r = Relation(At(right));
        return kind == 0   ? l.RightJoin(r)->On(Condition(At(condition)))
               : kind == 1 ? l.FullJoin(r)->On(Condition(At(condition)))
                           : l.CrossJoin(r);
    });
}

void RandomTrees::SetOperation() {
    const int left = PickRelation();
    const int right = PickRelation();
    const bool intersect = std::bernoulli_distribution(0.5)(random_);
    std::string recipe = Name(left) + (intersect ? ".Intersect(" : ".Except(") + Name(right) + ")";
    Node node{Sort::Relation, Shape::SetOperation};
    node.columns = IsSubquery(At(left)) ? At(left).columns : std::vector<std::string>{"*"};
    node.parts = {left, right};
    AddRelation(std::move(node), std::move(recipe), 0.3, "u", [&] {
        return intersect ? Relation(At(left))->Intersect(Relation(At(right)))
                         : Relation(At(left))->Except(Relation(At(right)));
    });
}

}  // namespace kestrel::grammar
