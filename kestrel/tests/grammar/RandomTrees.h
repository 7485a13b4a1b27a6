#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kestrel/KestrelCore.h"

namespace kestrel::grammar {

// One object the builder made, and what the checks need to know of it.
struct Node {
    enum class Sort { Relation, Expression, Condition, Ordering, Write };
    enum class Shape { Table, Query, Join, SetOperation, Column, Function, Concat, Other };

    explicit Node(Sort madeSort, Shape madeShape = Shape::Other)
        : sort(madeSort), shape(madeShape) {}

    Sort sort;
    Shape shape;
    Ref<Object> object;
    bool aliased = false;
    // A concatenation with Distinct, written «DISTINCT (...)»: a select list's first item only.
    bool distinctConcat = false;
    // Made by an original operation in one of the forms that ToSql keeps byte for byte although
    // SQL Server refuses them (a subquery compared without parentheses, an unaliased query as a
    // source, an alias where none may stand, a derived table of unnamed columns, ...): only the
    // compiled texts of a tree holding one are checked.
    bool unsound = false;
    // An expression's name as a select-list column ("" when it has none); a query's or set
    // operation's columns, "*" for a wildcard.
    std::string name;
    std::vector<std::string> columns;
    std::vector<int> parts;  // the nodes written inside this one's text
    int relation = -1;       // a field's relation: held and read for its qualifier, not written
    int values = 0;          // the values it writes itself, each a parameter when compiled
    std::vector<int> lines;  // the calls that made and changed it, as indexes of the recipe lines
};

// What a call raised while a tree was built, when it was anything but the library's error 5.
struct BuildFailure {
    std::string call;
    std::int32_t number = 0;
    std::string description;
};

// Builds random trees as a client does: the original operations and every word of the query
// vocabulary over each other's results, sub-trees shared between several places, queries
// changed in place after they were used. It keeps, beside each object, the call that made it, so
// that any tree can be printed as the calls that rebuild it.
class RandomTrees {
  public:
    explicit RandomTrees(std::uint64_t seed);

    // Forgets the last set of trees and builds a new one in `steps` random calls; returns the
    // statements among them (unaliased queries and set operations), the newest first.
    std::vector<int> Grow(int steps);

    const Node& At(int id) const { return nodes_.at(static_cast<std::size_t>(id)); }
    // The calls that build the tree of `root`, in the order they were made, separated by "; ".
    std::string Recipe(int root) const;
    // Whether no node of the tree used an original operation's unsound form.
    bool Sound(int root) const;
    // The values of the tree when each node's values are written once, however often the node
    // stands in the text.
    int DistinctValues(int root) const;
    const std::vector<BuildFailure>& Failures() const { return failures_; }

  private:
    struct Operand {
        Value value;
        std::string recipe;
        int node = -1;   // when the operand is one of the nodes
        int values = 0;  // parameters it writes when it is a value
        bool boolean = false;
    };

    void Step();
    void MakeTable();
    void MakeField();
    void SelectFrom();
    void Filter();
    void JoinOn();
    void Unite();
    void Clause();
    void VocabularyJoin();
    void SetOperation();
    void CallFunction();
    void Concatenate();
    void AliasExpression();
    void Compare();
    void Match();
    void InList();
    void Combine();
    void Negate();
    void Exists();
    void Between();
    void InArray();
    void Order();
    // Queries and words as values (RandomQueryValues.cpp): one of the six below.
    void QueryValue();
    void CountStar();
    void DateFunction();
    void SubqueryValue();
    void InQuery();
    void SelectWithoutFrom();
    void RawText();
    // The expressions (RandomValueExpressions.cpp): one of the four below.
    void ValueExpression();
    void Calculate();
    void MakeCase();
    void Convert();
    void Collate();
    // RandomWrites.cpp
    void Write();
    // The analytic vocabulary (RandomAnalytics.cpp).
    void Analytic();
    void WindowFunction();
    void CommonTableExpression();

    int Pick(Node::Sort sort);
    int PickRelation();
    Operand PlainValue(bool allowNull);
    Operand ValueOrExpression(bool allowNull);
    Operand NodeOperand(int id) const;
    std::string Name(int id) const { return "n" + std::to_string(id); }
    std::string NewAlias(const char* prefix);
    // Makes a relation by `make` and keeps it, aliased now and then (`aliased` the chance).
    void AddRelation(Node node, std::string recipe, double aliased, const char* prefix,
                     const std::function<Ref<SqlRelation>()>& make);
    // Aliases a relation just made, as the next call of its recipe.
    void Alias(Node& node, Ref<SqlRelation>& relation, std::string& recipe, const char* prefix);
    // Every call of the set so far, then `call`: what rebuilds a call that failed.
    std::string Everything(const std::string& call) const;

    // Runs a call that may be refused; a refusal other than error 5 is kept as a failure.
    template <class Call>
    bool Attempt(const std::string& recipe, Call&& call);
    int Add(Node node, const std::string& recipe);
    void Amend(int id, const std::string& recipe);
    // Whether the tree of any of `ids`, through parts and fields' relations, reaches `target`:
    // a query changed in place must not come to hold itself.
    bool Reaches(const std::vector<int>& ids, int target) const;
    std::vector<int> Closure(int root, bool throughRelations) const;

    std::mt19937_64 random_;
    Ref<SQLStatic> sql_;
    std::vector<Node> nodes_;
    std::vector<std::string> lines_;
    std::vector<BuildFailure> failures_;
    int aliases_ = 0;
};

}  // namespace kestrel::grammar
