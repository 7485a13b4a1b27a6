// The builder's calls of the analytic vocabulary: TOP's PERCENT and WITH TIES on a query, CROSS
// and OUTER APPLY of any two relations (refused unless the right one is a derived table), and
// window functions over random windows and frames, valid or not, and common table expressions of
// any relation.
#include "BuildingBlocks.h"

#include <utility>

namespace kestrel::grammar {

using namespace blocks;

namespace {

// A frame bound as the calls that make it, and the call.
using Bound = std::pair<std::string, std::function<Ref<SqlFrameBound>(SQLStatic&)>>;

Bound RandomBound(std::mt19937_64& random) {
    const int rows = std::uniform_int_distribution<int>(0, 3)(random);
    switch (std::uniform_int_distribution<int>(0, 4)(random)) {
        case 0:
            return {"SQL.UnboundedPreceding",
                    [](SQLStatic& sql) { return sql.UnboundedPreceding(); }};
        case 1:
            return {"SQL.Preceding(" + std::to_string(rows) + ")",
                    [rows](SQLStatic& sql) { return sql.Preceding(rows); }};
        case 2:
            return {"SQL.CurrentRow", [](SQLStatic& sql) { return sql.CurrentRow(); }};
        case 3:
            return {"SQL.Following(" + std::to_string(rows) + ")",
                    [rows](SQLStatic& sql) { return sql.Following(rows); }};
        default:
            return {"SQL.UnboundedFollowing",
                    [](SQLStatic& sql) { return sql.UnboundedFollowing(); }};
    }
}

}  // namespace

void RandomTrees::WindowFunction() {
    struct Function {
        const char16_t* name;
        int arguments;
    };
    constexpr std::array<Function, 8> kFunctions{{{u"ROW_NUMBER", 0},
                                                  {u"RANK", 0},
                                                  {u"SUM", 1},
                                                  {u"COUNT", 1},
                                                  {u"LAG", 1},
                                                  {u"FIRST_VALUE", 1},
                                                  {u"MAX", 1},
                                                  {u"UPPER", 1}}};
    const Function& function =
        kFunctions[std::uniform_int_distribution<std::size_t>(0, kFunctions.size() - 1)(random_)];
    Arguments arguments;
    for (int i = 0; i < function.arguments; ++i) {
        arguments.Add(ValueOrExpression(false));
    }
    Node node{Sort::Expression, Shape::Function};
    std::string window = "SQL.Window";
    std::vector<std::function<Ref<SqlWindow>(const Ref<SqlWindow>&)>> steps;
    if (std::bernoulli_distribution(0.5)(random_)) {
        if (const int item = Pick(Sort::Expression); item >= 0) {
            window += ".PartitionBy(" + Name(item) + ")";
            node.parts.push_back(item);
            steps.push_back([this, item](const Ref<SqlWindow>& w) {
                return w->PartitionBy({Value(At(item).object)});
            });
        }
    }
    if (std::bernoulli_distribution(0.75)(random_)) {
        const int item = std::bernoulli_distribution(0.5)(random_) ? Pick(Sort::Ordering)
                                                                   : Pick(Sort::Expression);
        if (item >= 0) {
            window += ".OrderBy(" + Name(item) + ")";
            node.parts.push_back(item);
            steps.push_back([this, item](const Ref<SqlWindow>& w) {
                return w->OrderBy({Value(At(item).object)});
            });
        }
    }
    if (std::bernoulli_distribution(0.4)(random_)) {
        const bool rows = std::bernoulli_distribution(0.6)(random_);
        const Bound start = RandomBound(random_);
        const bool both = std::bernoulli_distribution(0.7)(random_);
        const Bound end = RandomBound(random_);
        window += std::string(rows ? ".Rows(" : ".Range(") + start.first +
                  (both ? ", " + end.first : std::string()) + ")";
        steps.push_back([this, rows, start, both, end](const Ref<SqlWindow>& w) {
            const Ref<SqlFrameBound> from = start.second(*sql_);
            const Ref<SqlFrameBound> to = both ? end.second(*sql_) : nullptr;
            return rows ? w->Rows(from, to) : w->Range(from, to);
        });
    }
    const std::string recipe = "SQL.Func(" + Quoted(function.name) + ", Array(" + arguments.List() +
                               ")).Over(" + window + ")";
    node.parts.insert(node.parts.end(), arguments.nodes.begin(), arguments.nodes.end());
    node.values = arguments.parameters;
    node.unsound = arguments.boolean;
    for (const int id : arguments.nodes) {
        node.unsound = node.unsound || NoPlaceForIt(At(id));
    }
    if (Attempt(recipe, [&] {
            Ref<SqlWindow> built = sql_->Window();
            for (const auto& step : steps) {
                built = step(built);
            }
            node.object = sql_->Func(function.name, Value(arguments.Array()))->Over(built);
        })) {
        Add(std::move(node), recipe);
    }
}

void RandomTrees::CommonTableExpression() {
    const int body = PickRelation();
    const std::string name = NewAlias("w");
    std::string recipe = "SQL.With(\"" + name + "\", " + Name(body) + ")";
    // A table to what uses it; its definition a statement at the top of the one using it.
    Node node{Sort::Relation, Shape::Table};
    node.parts = {body};
    node.columns = At(body).columns;
    AddRelation(std::move(node), std::move(recipe), 0.3, "t",
                [&] { return sql_->With(Wide(name), Value(Relation(At(body)))); });
}

void RandomTrees::Analytic() {
    const int left = PickRelation();
    switch (std::uniform_int_distribution<int>(0, 9)(random_)) {
        case 7:
        case 8:
            CommonTableExpression();
            return;
        case 9: {
            // On a query, in place: refused where the query ends up anywhere but at the top.
            if (At(left).shape != Shape::Query) {
                return;
            }
            const int levels = std::uniform_int_distribution<int>(0, 200)(random_);
            const std::string call = ".MaxRecursion(" + std::to_string(levels) + ")";
            if (Attempt(Recipe(left) + "; " + Name(left) + call,
                        [&] { Relation(At(left))->MaxRecursion(levels); })) {
                Amend(left, Name(left) + call);
            }
            return;
        }
        case 4:
        case 5:
        case 6:
            WindowFunction();
            return;
        case 0:
        case 1: {
            // On a query with a TOP, in place; on anything else refused.
            const bool percent = std::bernoulli_distribution(0.5)(random_);
            const std::string call = percent ? ".Percent" : ".WithTies";
            if (Attempt(Recipe(left) + "; " + Name(left) + call, [&] {
                    SqlRelation& relation = *Relation(At(left));
                    percent ? relation.Percent() : relation.WithTies();
                })) {
                Amend(left, Name(left) + call);
            }
            return;
        }
        default: {
            const int right = PickRelation();
            const bool cross = std::bernoulli_distribution(0.5)(random_);
            std::string recipe =
                Name(left) + (cross ? ".CrossApply(" : ".OuterApply(") + Name(right) + ")";
            Node node{Sort::Relation, Shape::Join};
            node.parts = {left, right};
            AddRelation(std::move(node), std::move(recipe), 0.1, "j", [&] {
                SqlRelation& l = *Relation(At(left));
                const Ref<SqlRelation> r = Relation(At(right));
                return cross ? l.CrossApply(r) : l.OuterApply(r);
            });
            return;
        }
    }
}

}  // namespace kestrel::grammar
