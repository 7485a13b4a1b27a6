#include "RandomTrees.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <functional>
#include <set>

namespace kestrel::grammar {
namespace {

using Sort = Node::Sort;
using Shape = Node::Shape;

constexpr std::array kTables{u"Orders", u"Customers", u"A", u"B"};
constexpr std::array kColumns{u"Id", u"Total", u"Name", u"CustomerId"};

std::string Quoted(std::u16string_view text) {
    return "\"" + ToUtf8(text) + "\"";
}

// The builder's own names and aliases, which are ASCII.
Text Wide(const std::string& name) {
    return Text(name.begin(), name.end());
}

Ref<SqlRelation> Relation(const Node& node) {
    return As<SqlRelation>(node.object);
}
Ref<SqlField> Field(const Node& node) {
    return As<SqlField>(node.object);
}
Ref<SqlCondition> Condition(const Node& node) {
    return As<SqlCondition>(node.object);
}

bool IsSubquery(const Node& node) {
    return node.sort == Sort::Relation &&
           (node.shape == Shape::Query || node.shape == Shape::SetOperation);
}

// Where an original operation writes its operand as it is and SQL has no alias: a comparison's
// operand, a function's argument, a concatenated item, an IN item.
bool NoPlaceForIt(const Node& node) {
    return node.aliased || node.distinctConcat;
}

// What an original operation writes verbatim after FROM or JOIN: an unaliased query or set
// operation is a bare statement there, and an aliased join «((SELECT * FROM (...)) x)» a derived
// table in parentheses; SQL Server takes neither.
bool UnsoundSource(const Node& node) {
    return (IsSubquery(node) && !node.aliased) || (node.shape == Shape::Join && node.aliased);
}

// Whether a derived table of these columns is one SQL Server takes: each column named, once.
bool NamedOnce(const std::vector<std::string>& columns) {
    std::set<std::string> names;
    for (const std::string& column : columns) {
        if (column == "*") {
            continue;
        }
        std::string name;
        for (const char c : column) {
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (name.empty() || !names.insert(name).second) {
            return false;
        }
    }
    return true;
}

}  // namespace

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
        if (IsSubquery(At(id)) && !At(id).aliased) {
            statements.push_back(id);
        }
    }
    return statements;
}

void RandomTrees::Step() {
    // Weighted so that most steps build on what is there: fields and clauses most.
    constexpr std::array<std::pair<int, void (RandomTrees::*)()>, 21> kSteps{{
        {6, &RandomTrees::MakeTable},    {12, &RandomTrees::MakeField},
        {10, &RandomTrees::SelectFrom},  {6, &RandomTrees::Filter},
        {4, &RandomTrees::JoinOn},       {4, &RandomTrees::Unite},
        {14, &RandomTrees::Clause},      {3, &RandomTrees::VocabularyJoin},
        {3, &RandomTrees::SetOperation}, {6, &RandomTrees::CallFunction},
        {5, &RandomTrees::Concatenate},  {5, &RandomTrees::AliasExpression},
        {10, &RandomTrees::Compare},     {2, &RandomTrees::Match},
        {4, &RandomTrees::InList},       {4, &RandomTrees::Combine},
        {2, &RandomTrees::Negate},       {3, &RandomTrees::Exists},
        {3, &RandomTrees::Between},      {3, &RandomTrees::InArray},
        {4, &RandomTrees::Order},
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

template <class Call>
bool RandomTrees::Attempt(const std::string& recipe, Call&& call) {
    try {
        call();
        return true;
    } catch (const KestrelError& error) {
        if (error.Number() != 5) {
            failures_.push_back({Everything(recipe), error.Number(), ToUtf8(error.Description())});
        }
    } catch (const std::exception& error) {
        failures_.push_back({Everything(recipe), -1, error.what()});
    }
    return false;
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
            return {Value(u"open"), "\"open\"", -1, 1};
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

namespace {

// The operands' nodes, values and recipe texts, gathered for one call.
struct Arguments {
    std::vector<Value> values;
    std::vector<std::string> recipes;
    std::vector<int> nodes;
    int parameters = 0;
    bool boolean = false;

    template <class O>
    void Add(const O& operand) {
        values.push_back(operand.value);
        recipes.push_back(operand.recipe);
        if (operand.node >= 0) {
            nodes.push_back(operand.node);
        }
        parameters += operand.values;
        boolean = boolean || operand.boolean;
    }
    std::string List() const {
        std::string list;
        for (const std::string& recipe : recipes) {
            list += (list.empty() ? "" : ", ") + recipe;
        }
        return list;
    }
    ValueArray Array() const { return ValueArray(values); }
};

}  // namespace

// --- relations --------------------------------------------------------------------------------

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
    Ref<SqlRelation> query;
    if (!Attempt(recipe, [&] { query = Relation(At(source))->Select(items.Array()); })) {
        return;
    }
    if (std::bernoulli_distribution(0.4)(random_)) {
        Alias(node, query, recipe, "q");
    }
    node.object = query;
    Add(std::move(node), recipe);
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
    Ref<SqlRelation> query;
    if (!Attempt(recipe, [&] { query = Relation(At(source))->Where(Condition(At(condition))); })) {
        return;
    }
    if (std::bernoulli_distribution(0.3)(random_)) {
        Alias(node, query, recipe, "q");
    }
    node.object = query;
    Add(std::move(node), recipe);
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
    Ref<SqlRelation> join;
    if (!Attempt(recipe, [&] {
            join =
                Relation(At(left))->Join(Relation(At(right)), type)->On(Condition(At(condition)));
        })) {
        return;
    }
    if (std::bernoulli_distribution(0.15)(random_)) {
        Alias(node, join, recipe, "j");
    }
    node.object = join;
    Add(std::move(node), recipe);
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
    Ref<SqlRelation> set;
    if (!Attempt(recipe, [&] {
            set = all ? Relation(At(left))->UnionAll(Relation(At(right)))
                      : Relation(At(left))->Union(Relation(At(right)));
        })) {
        return;
    }
    if (std::bernoulli_distribution(0.4)(random_)) {
        Alias(node, set, recipe, "u");
    }
    node.object = set;
    Add(std::move(node), recipe);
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
            arguments.parameters = 1;
            call = ".Top(" + std::to_string(count) + ")";
            apply = [count](SqlRelation& r) { return r.Top(count); };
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
    Ref<SqlRelation> query;
    if (!Attempt(recipe, [&] { query = apply(*Relation(At(source))); })) {
        return;
    }
    if (std::bernoulli_distribution(0.2)(random_)) {
        Alias(node, query, recipe, "q");
    }
    node.object = query;
    Add(std::move(node), recipe);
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
    Ref<SqlRelation> join;
    if (!Attempt(recipe, [&] {
            SqlRelation& l = *Relation(At(left));
            const Ref<SqlRelation> r = Relation(At(right));
            join = kind == 0   ? l.RightJoin(r)->On(Condition(At(condition)))
                   : kind == 1 ? l.FullJoin(r)->On(Condition(At(condition)))
                               : l.CrossJoin(r);
        })) {
        return;
    }
    if (std::bernoulli_distribution(0.1)(random_)) {
        Alias(node, join, recipe, "j");
    }
    node.object = join;
    Add(std::move(node), recipe);
}

void RandomTrees::SetOperation() {
    const int left = PickRelation();
    const int right = PickRelation();
    const bool intersect = std::bernoulli_distribution(0.5)(random_);
    std::string recipe = Name(left) + (intersect ? ".Intersect(" : ".Except(") + Name(right) + ")";
    Node node{Sort::Relation, Shape::SetOperation};
    node.columns = IsSubquery(At(left)) ? At(left).columns : std::vector<std::string>{"*"};
    node.parts = {left, right};
    Ref<SqlRelation> set;
    if (!Attempt(recipe, [&] {
            set = intersect ? Relation(At(left))->Intersect(Relation(At(right)))
                            : Relation(At(left))->Except(Relation(At(right)));
        })) {
        return;
    }
    if (std::bernoulli_distribution(0.3)(random_)) {
        Alias(node, set, recipe, "u");
    }
    node.object = set;
    Add(std::move(node), recipe);
}

// --- expressions ------------------------------------------------------------------------------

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
            unsound = unsound || !name.empty() || !IsSubquery(At(relation)) || At(relation).aliased;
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
