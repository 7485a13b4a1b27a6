// The builder's calls that make the expressions: arithmetic, CASE, CAST, CONVERT and COLLATE,
// over fields, calls, conditions and each other. An operand is written for an expression's
// place (an alias left out, a distinct concatenation refused with 5); a Boolean is written true
// in ToSql, as everywhere, which makes the tree unsound.
#include "BuildingBlocks.h"

namespace kestrel::grammar {

using namespace blocks;

void RandomTrees::ValueExpression() {
    switch (std::uniform_int_distribution<int>(0, 5)(random_)) {
        case 0:
        case 1:
            Calculate();
            return;
        case 2:
        case 3:
            MakeCase();
            return;
        case 4:
            Convert();
            return;
        default:
            Collate();
            return;
    }
}

void RandomTrees::Calculate() {
    const int left = Pick(Sort::Expression);
    if (left < 0) {
        MakeField();
        return;
    }
    constexpr std::array kOperations{"Plus", "Minus", "Times", "DividedBy", "Modulo"};
    const std::size_t op = std::uniform_int_distribution<std::size_t>(0, 4)(random_);
    // Now and then a relation, which an expression refuses (5).
    const Operand right = std::bernoulli_distribution(0.03)(random_) ? NodeOperand(PickRelation())
                                                                     : ValueOrExpression(false);
    const std::string recipe = Name(left) + "." + kOperations[op] + "(" + right.recipe + ")";
    Node node{Sort::Expression, Shape::Function};
    node.parts = {left};
    if (right.node >= 0) {
        node.parts.push_back(right.node);
    }
    node.values = right.values;
    node.unsound = right.boolean;
    if (Attempt(recipe, [&] {
            SqlField& field = *Field(At(left));
            switch (op) {
                case 0:
                    node.object = field.Plus(right.value);
                    break;
                case 1:
                    node.object = field.Minus(right.value);
                    break;
                case 2:
                    node.object = field.Times(right.value);
                    break;
                case 3:
                    node.object = field.DividedBy(right.value);
                    break;
                default:
                    node.object = field.Modulo(right.value);
                    break;
            }
        })) {
        Add(std::move(node), recipe);
    }
}

void RandomTrees::MakeCase() {
    const bool simple = std::bernoulli_distribution(0.4)(random_);
    Node node{Sort::Expression, Shape::Function};
    std::string recipe = "SQL.Case";
    bool unsound = false;
    const auto take = [&](const Operand& operand) {
        if (operand.node >= 0) {
            node.parts.push_back(operand.node);
        }
        node.values += operand.values;
        unsound = unsound || operand.boolean;
    };
    Operand input;
    if (simple) {
        input = ValueOrExpression(false);
        take(input);
        recipe += "(" + input.recipe + ")";
    }
    struct Branch {
        Operand test;
        Operand result;
    };
    std::vector<Branch> branches;
    // Now and then none: a CASE without When raises 5 where it is written.
    const int count = std::uniform_int_distribution<int>(0, 3)(random_);
    for (int i = 0; i < count; ++i) {
        Branch branch;
        if (simple) {
            branch.test = ValueOrExpression(false);
        } else {
            const int condition = Pick(Sort::Condition);
            if (condition < 0) {
                Compare();
                return;
            }
            branch.test = NodeOperand(condition);
        }
        branch.result = ValueOrExpression(true);
        take(branch.test);
        take(branch.result);
        recipe += ".When(" + branch.test.recipe + ", " + branch.result.recipe + ")";
        branches.push_back(branch);
    }
    Operand otherwise;
    const bool hasElse = count > 0 && std::bernoulli_distribution(0.5)(random_);
    if (hasElse) {
        otherwise = ValueOrExpression(true);
        take(otherwise);
        recipe += ".Else(" + otherwise.recipe + ")";
    }
    node.unsound = unsound;
    if (Attempt(recipe, [&] {
            Ref<SqlCase> made = simple ? sql_->Case(input.value) : sql_->Case();
            for (const Branch& branch : branches) {
                made = made->When(branch.test.value, branch.result.value);
            }
            if (hasElse) {
                made = made->Else(otherwise.value);
            }
            node.object = made;
        })) {
        Add(std::move(node), recipe);
    }
}

void RandomTrees::Convert() {
    // Mostly types SQL Server has, now and then one it refuses (5).
    constexpr std::array<const char16_t*, 8> kTypes{
        u"int",       u"decimal(10, 2)", u"nvarchar(30)", u"nvarchar(max)",
        u"datetime2", u"varchar(8000)",  u"float(53)",    u"decimal(2, 3)"};
    const char16_t* type = kTypes[std::uniform_int_distribution<std::size_t>(0, 7)(random_)];
    const Operand operand = ValueOrExpression(true);
    const bool cast = std::bernoulli_distribution(0.5)(random_);
    const int style =
        std::bernoulli_distribution(0.5)(random_)
            ? std::array{0, 1, 23, 101, 121, 126, 15}[std::uniform_int_distribution<std::size_t>(
                  0, 6)(random_)]
            : -1;
    std::string recipe = cast ? "SQL.Cast(" + operand.recipe + ", " + Quoted(type) + ")"
                              : "SQL.Convert(" + Quoted(type) + ", " + operand.recipe +
                                    (style >= 0 ? ", " + std::to_string(style) : "") + ")";
    Node node{Sort::Expression, Shape::Function};
    if (operand.node >= 0) {
        node.parts.push_back(operand.node);
    }
    node.values = operand.values;
    node.unsound = operand.boolean;
    if (Attempt(recipe, [&] {
            node.object =
                cast ? sql_->Cast(operand.value, type)
                     : sql_->Convert(type, operand.value, style >= 0 ? Value(style) : Value());
        })) {
        Add(std::move(node), recipe);
    }
}

void RandomTrees::Collate() {
    const int operand = Pick(Sort::Expression);
    if (operand < 0) {
        MakeField();
        return;
    }
    const char16_t* name =
        std::bernoulli_distribution(0.9)(random_) ? u"Latin1_General_CI_AI" : u"Latin1 General";
    const std::string recipe = Name(operand) + ".Collate(" + Quoted(name) + ")";
    Node node{Sort::Expression, Shape::Function};
    node.parts = {operand};
    if (Attempt(recipe, [&] { node.object = Field(At(operand))->Collate(name); })) {
        Add(std::move(node), recipe);
    }
}

}  // namespace kestrel::grammar
