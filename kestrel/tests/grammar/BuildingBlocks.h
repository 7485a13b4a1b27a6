#pragma once

// What the builder's calls share: the names it uses, its reading of the nodes, the arguments of
// one call, and how a call that may be refused is run.
#include <array>
#include <cctype>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "RandomTrees.h"

namespace kestrel::grammar {
namespace blocks {

using Sort = Node::Sort;
using Shape = Node::Shape;

inline constexpr std::array kTables{u"Orders", u"Customers", u"A", u"B"};
inline constexpr std::array kColumns{u"Id", u"Total", u"Name", u"CustomerId"};

inline std::string Quoted(std::u16string_view text) {
    return "\"" + ToUtf8(text) + "\"";
}

// The builder's own names and aliases, which are ASCII.
inline Text Wide(const std::string& name) {
    return Text(name.begin(), name.end());
}

inline Ref<SqlRelation> Relation(const Node& node) {
    return As<SqlRelation>(node.object);
}
inline Ref<SqlField> Field(const Node& node) {
    return As<SqlField>(node.object);
}
inline Ref<SqlCondition> Condition(const Node& node) {
    return As<SqlCondition>(node.object);
}

inline bool IsSubquery(const Node& node) {
    return node.sort == Sort::Relation &&
           (node.shape == Shape::Query || node.shape == Shape::SetOperation);
}

// Where an original operation writes its operand as it is and SQL has no alias: a comparison's
// operand, a function's argument, a concatenated item, an IN item.
inline bool NoPlaceForIt(const Node& node) {
    return node.aliased || node.distinctConcat;
}

// What an original operation writes verbatim after FROM or JOIN: an unaliased query or set
// operation is a bare statement there, and an aliased join «((SELECT * FROM (...)) x)» a derived
// table in parentheses; SQL Server takes neither.
inline bool UnsoundSource(const Node& node) {
    return (IsSubquery(node) && !node.aliased) || (node.shape == Shape::Join && node.aliased);
}

// Whether a derived table of these columns is one SQL Server takes: each column named, once.
inline bool NamedOnce(const std::vector<std::string>& columns) {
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

}  // namespace blocks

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

}  // namespace kestrel::grammar
