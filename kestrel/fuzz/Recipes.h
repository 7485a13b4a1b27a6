#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "kestrel/KestrelCore.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel::fuzz {

// How the interpreter made one object, enough to say what it must render from what its parts
// render now: a reference writer one level deep.
struct Recipe {
    enum class Kind {
        Table,
        Field,
        Query,
        JoinBuilder,
        Join,
        Union,
        And,
        Or,
        Compare,  // a comparison of a field or function with one value
        In,
        Function,
        Concat,
        // The query vocabulary.
        Not,       // parts: the condition
        Exists,    // parts: the relation; flag: a query or set operation of the library, used as
                   // it is
        Between,   // parts: the field, low, high; flag: NOT BETWEEN
        Ordering,  // parts: the field; flag: DESC
        Client,    // a client element, a foreign element or a list: only its parts matter
        // Queries and words as values.
        Word,      // SQL.Star or a date part: name, its text
        Subquery,  // parts: the query
        Raw,       // parts: the values; items: the texts around the markers
        // The expressions.
        Arithmetic,  // parts: the field, the operand; name: " + " and the others
        Case,        // parts: [input,] test, result, ...[, else]; flag: simple; hasElse
        Conversion,  // parts: the operand; name: the type as written; flag: CONVERT; style
        Collation,   // parts: the field; name: the collation
        // The writes: parts the table and the FROM's join or INSERT's query (or Nothing);
        // fields the columns, items the values (an INSERT's row after row), conditions WHERE's.
        Write,
        // The analytic vocabulary.
        WindowFunction,  // parts: the call, then its window's PARTITION BY and ORDER BY items
                         // (windowPartition of them PARTITION BY); name: the frame's text
    };
    explicit Recipe(Kind made = Kind::Client, Text madeName = {})
        : kind(made), name(std::move(madeName)) {}

    Kind kind;
    Text name;          // table, field and function names; the operator of a comparison
    Text alias;         // as last set
    bool flag = false;  // UNION ALL, DISTINCT, NOT IN
    std::int32_t joinType = 0;
    // 0 by join type, 1 RIGHT, 2 FULL, 3 CROSS (no condition), 4 CROSS APPLY, 5 OUTER APPLY
    // (neither with a condition)
    int joinStyle = 0;
    int setOp = 0;            // 0 UNION, 1 INTERSECT, 2 EXCEPT
    bool array = false;       // In: made by InArray or NotInArray
    bool fromless = false;    // Query: made by SQL.Select, no source
    bool hasElse = false;     // Case
    std::int32_t style = -1;  // Conversion: CONVERT's style, -1 for none
    // A query's clauses of the extension.
    ValueVector groupBy;
    ValueVector having;
    ValueVector orderBy;
    bool distinct = false;
    Value top;
    Value skip;
    Value fetch;
    // TOP's modifiers of the analytic vocabulary.
    bool percent = false;
    bool withTies = false;
    std::size_t windowPartition = 0;  // a window function's PARTITION BY items among its parts
    // Table: none. Field: the relation. Query: the source. Join: left, right, condition.
    // Union, And, Or: left, right. Compare: the left element and the value. In: the left
    // element. Function: the arguments as given. Concat: the arguments as read. Client: what
    // it holds.
    ValueVector parts;
    ValueVector fields;      // a query's field list
    ValueVector conditions;  // a query's conditions, in the order added
    ValueVector items;       // IN items
    // A write's statement (INSERT, UPDATE, DELETE), its rows, and its OUTPUT items' texts.
    enum class Statement { Insert, Update, Delete, Merge } statement = Statement::Insert;
    std::size_t rows = 0;
    std::vector<Text> outputs;
    // A MERGE's: rows of values under an alias with their columns (items, rows and these) as its
    // source, what WHEN MATCHED does (fields and groupBy its SET, or DELETE), and its INSERT.
    Text sourceAlias;
    std::vector<Text> sourceColumns;
    bool matchedDelete = false;
    ValueVector insertColumns;
    ValueVector insertValues;
};

// What rendering gave, or must give.
struct Outcome {
    enum class Kind { Text, Error, AnyError, Unknown };
    Kind kind = Kind::Unknown;
    Text text;
    std::int32_t number = 0;
    std::optional<Text> description;  // nullopt: any description

    static Outcome Of(Text text) { return {Kind::Text, std::move(text), 0, std::nullopt}; }
    static Outcome Raised(std::int32_t number, std::optional<Text> description) {
        return {Kind::Error, {}, number, std::move(description)};
    }
    static Outcome SomeError() { return {Kind::AnyError, {}, 0, std::nullopt}; }
    static Outcome Unknown() { return {}; }
    bool IsText() const { return kind == Kind::Text; }
    bool IsError() const { return kind == Kind::Error || kind == Kind::AnyError; }
};

using Recipes = std::unordered_map<const Object*, Recipe>;

// Renders through the library: ToSql's text, or the library error it raised. Anything else
// thrown is a failure of the run.
Outcome Rendered(const Ref<SqlElement>& element);

// The recipes the reference writer may look up (a part that is an ordered query renders
// differently inside a statement than on its own); set by the interpreter.
void UseRecipes(const Recipes* recipes);

// The refusal of an ORDER BY that is not at a statement's top, without TOP or OFFSET.
inline constexpr char16_t kNestedOrderBy[] =
    u"ORDER BY in a subquery, derived table, IN list or set operation needs TOP or Offset: SQL "
    u"Server refuses it";

// Whether a recipe made one of the expressions (arithmetic, CASE, CAST/CONVERT, COLLATE).
inline bool IsExpressionRecipe(const Recipe& recipe) {
    return recipe.kind == Recipe::Kind::Arithmetic || recipe.kind == Recipe::Kind::Case ||
           recipe.kind == Recipe::Kind::Conversion || recipe.kind == Recipe::Kind::Collation;
}

// What an element made by a recipe must render, from what its parts render now.
Outcome Expected(const Recipe& recipe);

// The literal text of a plain value where it is plain enough to write here; Unknown for the
// numbers and dates that the text target reads back instead.
Outcome LiteralOf(const Value& value);

// The platform's type name of a value, as messages print it.
Text TypeNameOf(const Value& value);

// What an element renders standing at `place` within a statement, or the error it raises.
Outcome RenderedAt(const Ref<SqlElement>& element, Place place);

// Whether `actual` is what `expected` allows.
bool Matches(const Outcome& actual, const Outcome& expected);
Text Describe(const Outcome& outcome);

}  // namespace kestrel::fuzz
