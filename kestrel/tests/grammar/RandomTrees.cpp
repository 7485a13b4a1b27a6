#include "RandomTrees.h"

#include <algorithm>
#include <array>
#include <set>

#include "BuildingBlocks.h"

namespace kestrel::grammar {

using namespace blocks;

RandomTrees::RandomTrees(std::uint64_t seed) : random_(seed), sql_(MakeRef<Singletons>()->SQL()) {}

std::vector<int> RandomTrees::Grow(int steps) {
    nodes_.clear();
    lines_.clear();
    failures_.clear();
    aliases_ = 0;
    MakeTable();
    MakeTable();
    for (int step = 0; step < steps; ++step) {
        Step();
    }
    std::vector<int> statements;
    for (int id = static_cast<int>(nodes_.size()) - 1; id >= 0 && statements.size() < 4; --id) {
        if ((IsSubquery(At(id)) && !At(id).aliased) || At(id).sort == Node::Sort::Write) {
            statements.push_back(id);
        }
    }
    return statements;
}

void RandomTrees::Step() {
    // Weighted so that most steps build on what is there: fields and clauses most.
    constexpr std::array<std::pair<int, void (RandomTrees::*)()>, 25> kSteps{{
        {6, &RandomTrees::MakeTable},       {12, &RandomTrees::MakeField},
        {10, &RandomTrees::SelectFrom},     {6, &RandomTrees::Filter},
        {4, &RandomTrees::JoinOn},          {4, &RandomTrees::Unite},
        {14, &RandomTrees::Clause},         {3, &RandomTrees::VocabularyJoin},
        {3, &RandomTrees::SetOperation},    {6, &RandomTrees::CallFunction},
        {5, &RandomTrees::Concatenate},     {5, &RandomTrees::AliasExpression},
        {10, &RandomTrees::Compare},        {2, &RandomTrees::Match},
        {4, &RandomTrees::InList},          {4, &RandomTrees::Combine},
        {2, &RandomTrees::Negate},          {3, &RandomTrees::Exists},
        {3, &RandomTrees::Between},         {3, &RandomTrees::InArray},
        {4, &RandomTrees::Order},           {6, &RandomTrees::QueryValue},
        {8, &RandomTrees::ValueExpression}, {5, &RandomTrees::Write},
        {4, &RandomTrees::Analytic},
    }};
    int total = 0;
    for (const auto& [weight, step] : kSteps) {
        total += weight;
    }
    int roll = std::uniform_int_distribution<int>(0, total - 1)(random_);
    for (const auto& [weight, step] : kSteps) {
        if (roll < weight) {
            (this->*step)();
            return;
        }
        roll -= weight;
    }
}

// --- bookkeeping ------------------------------------------------------------------------------

int RandomTrees::Add(Node node, const std::string& recipe) {
    const int id = static_cast<int>(nodes_.size());
    node.lines.push_back(static_cast<int>(lines_.size()));
    lines_.push_back(Name(id) + " = " + recipe);
    nodes_.push_back(std::move(node));
    return id;
}

void RandomTrees::Amend(int id, const std::string& recipe) {
    nodes_.at(static_cast<std::size_t>(id)).lines.push_back(static_cast<int>(lines_.size()));
    lines_.push_back(recipe);
}

std::vector<int> RandomTrees::Closure(int root, bool throughRelations) const {
    std::vector<bool> seen(nodes_.size());
    std::vector<int> pending{root};
    std::vector<int> reached;
    while (!pending.empty()) {
        const int id = pending.back();
        pending.pop_back();
        if (id < 0 || seen[static_cast<std::size_t>(id)]) {
            continue;
        }
        seen[static_cast<std::size_t>(id)] = true;
        reached.push_back(id);
        const Node& node = At(id);
        pending.insert(pending.end(), node.parts.begin(), node.parts.end());
        if (throughRelations) {
            pending.push_back(node.relation);
        }
    }
    return reached;
}

bool RandomTrees::Reaches(const std::vector<int>& ids, int target) const {
    return std::any_of(ids.begin(), ids.end(), [&](int id) {
        const std::vector<int> reached = Closure(id, true);
        return std::find(reached.begin(), reached.end(), target) != reached.end();
    });
}

std::string RandomTrees::Recipe(int root) const {
    std::set<int> lines;
    for (const int id : Closure(root, true)) {
        lines.insert(At(id).lines.begin(), At(id).lines.end());
    }
    std::string recipe;
    for (const int line : lines) {
        recipe += (recipe.empty() ? "" : "; ") + lines_[static_cast<std::size_t>(line)];
    }
    return recipe;
}

bool RandomTrees::Sound(int root) const {
    const std::vector<int> reached = Closure(root, false);
    return std::none_of(reached.begin(), reached.end(), [&](int id) { return At(id).unsound; });
}

int RandomTrees::DistinctValues(int root) const {
    int values = 0;
    for (const int id : Closure(root, false)) {
        values += At(id).values;
    }
    return values;
}

std::string RandomTrees::Everything(const std::string& call) const {
    std::string recipe;
    for (const std::string& line : lines_) {
        recipe += line + "; ";
    }
    return recipe + call;
}

std::string RandomTrees::NewAlias(const char* prefix) {
    return prefix + std::to_string(++aliases_);
}

void RandomTrees::Alias(Node& node, Ref<SqlRelation>& relation, std::string& recipe,
                        const char* prefix) {
    const std::string alias = NewAlias(prefix);
    relation->As(Wide(alias));
    recipe += ".As(\"" + alias + "\")";
    node.aliased = true;
    // Aliased, a query is a derived table wherever it stands as a source, and the original
    // operations write its columns as they are: SQL Server wants each named, once.
    node.unsound = node.unsound || (IsSubquery(node) && !NamedOnce(node.columns));
}

int RandomTrees::Pick(Sort sort) {
    std::vector<int> candidates;
    for (int id = 0; id < static_cast<int>(nodes_.size()); ++id) {
        if (At(id).sort == sort) {
            candidates.push_back(id);
        }
    }
    if (candidates.empty()) {
        return -1;
    }
    // Half the time one of the newest, so that trees grow deep as well as wide.
    const std::size_t count = candidates.size();
    const std::size_t from = std::bernoulli_distribution(0.5)(random_) && count > 3 ? count - 3 : 0;
    return candidates[std::uniform_int_distribution<std::size_t>(from, count - 1)(random_)];
}

int RandomTrees::PickRelation() {
    return Pick(Sort::Relation);
}

RandomTrees::Operand RandomTrees::PlainValue(bool allowNull) {
    switch (std::uniform_int_distribution<int>(0, allowNull ? 9 : 8)(random_)) {
        case 0:
        case 1:
        case 2: {
            const int number = std::uniform_int_distribution<int>(-3, 99)(random_);
            return {Value(number), std::to_string(number), -1, 1};
        }
        case 3:
            return {Value(u"O'B"), "\"O'B\"", -1, 1};
        case 4:
            // Beyond any code page but Unicode: a text the server must be sent as N'...'.
            return std::bernoulli_distribution(0.5)(random_)
                       ? Operand{Value(u"open"), "\"open\"", -1, 1}
                       : Operand{Value(u"Zoë"), "\"Zoë\"", -1, 1};
        case 5:
            return {Value(2.5), "2.5", -1, 1};
        case 6:
            return {Value::Date(45383.5), "#2024-04-01 12:00#", -1, 1};
        case 7: {
            // ToSql writes a Boolean as true or false, which T-SQL reads as a column's name.
            Operand flag{Value(true), "True", -1, 1};
            flag.boolean = true;
            return flag;
        }
        case 8:
            return {Value(sql_->Unicode(u"Zoë")), "SQL.Unicode(\"Zoë\")", -1, 1};
        default:
            return {Value::Null(), "Null", -1, 0};
    }
}

RandomTrees::Operand RandomTrees::NodeOperand(int id) const {
    return {Value(At(id).object), Name(id), id, 0};
}

RandomTrees::Operand RandomTrees::ValueOrExpression(bool allowNull) {
    const int expression = Pick(Sort::Expression);
    if (expression >= 0 && std::bernoulli_distribution(0.45)(random_)) {
        return NodeOperand(expression);
    }
    return PlainValue(allowNull);
}

}  // namespace kestrel::grammar
