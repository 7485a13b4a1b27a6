#include "Statements.h"

#include "kestrel/KestrelCore.h"
#include "kestrel/entry/SingletonsMod.h"

namespace kestrel::roundtrip {
namespace {

Ref<SqlElement> Element(const Ref<Object>& object) {
    return As<SqlElement>(object);
}

}  // namespace

std::vector<Statement> Statements() {
    const auto SQL = [] { return SqlStaticInstance(); };
    const auto o = [&] { return SQL()->Table(u"Orders")->As(u"o"); };
    const auto c = [&] { return SQL()->Table(u"Customers")->As(u"c"); };
    std::vector<Statement> statements{
        {"text and a number",
         [&] {
             auto t = o();
             return Element(
                 t->Where(t->Field(u"Status")->Eq(u"open")->And(t->Field(u"Total")->Gt(100))));
         },
         1},
        {"a join, a projection and a text",
         [&] {
             auto t = o();
             auto u = c();
             return Element(t->Join(u, LeftJoin)
                                ->On(t->Field(u"CustomerId")->Eq(u->Field(u"Id")))
                                ->Select({t->Field(u"Id"), u->Field(u"Name")})
                                ->Where(u->Field(u"Country")->Eq(u"NL")));
         },
         3},
        {"IN and NOT IN lists",
         [&] {
             auto t = o();
             return Element(t->Where(t->Field(u"Status")
                                         ->In({u"open", u"held"})
                                         ->And(t->Field(u"CustomerId")->NotIn({3, 4}))));
         },
         3},
        {"LIKE patterns with a quote and wildcards",
         [&] {
             auto u = c();
             return Element(
                 u->Where(u->Field(u"Name")->Like(u"O'*")->Or(u->Field(u"Name")->NotLike(u"*n*"))));
         },
         2},
        {"Null tests",
         [&] {
             auto t = o();
             return Element(t->Where(t->Field(u"ShippedOn")
                                         ->Eq(Value::Null())
                                         ->And(t->Field(u"Qty")->NotEq(Value::Null()))));
         },
         1},
        {"function arguments in the select list and in a comparison",
         [&] {
             auto t = o();
             auto note = SQL()->Func(u"COALESCE", ValueArray{t->Field(u"Note"), u"none"});
             return Element(
                 t->Select({t->Field(u"Id"), note->As(u"n")})
                     ->Where(SQL()->Func(u"COALESCE", ValueArray{t->Field(u"Qty"), 0})->Gt(1)));
         },
         2},
        {"empty IN lists",
         [&] {
             auto t = o();
             return Element(t->Where(t->Field(u"Id")->NotIn({})->Or(t->Field(u"Status")->In({}))));
         },
         5},
        {"a Boolean",
         [&] {
             auto t = o();
             return Element(t->Where(t->Field(u"Shipped")->Eq(true)));
         },
         2},
        {"Currency, Decimal and Double",
         [&] {
             auto t = o();
             auto total = t->Field(u"Total");
             return Element(t->Where(total->Gte(Value::Currency(995000))
                                         ->And(total->Lt(Value::Decimal({0, 100025, 2, false})))
                                         ->Or(total->Eq(1000.25))));
         },
         3},
        {"Integer and Byte",
         [&] {
             auto t = o();
             return Element(t->Where(t->Field(u"Qty")->In({std::int16_t{2}, Value::Byte(5)})));
         },
         2},
        {"a text that would end its literal early if it were not quoted",
         [&] {
             auto t = o();
             return Element(t->Where(t->Field(u"Note")->Eq(u"x' OR '1'='1")));
         },
         1},
        {"a derived table with a value of its own",
         [&] {
             auto t = o();
             auto u = c();
             auto vip = u->Select({u->Field(u"Id")})->Where(u->Field(u"Tier")->Gte(2))->As(u"v");
             return Element(t->Join(vip)
                                ->On(t->Field(u"CustomerId")->Eq(vip->Field(u"Id")))
                                ->Where(t->Field(u"Total")->Gt(50)));
         },
         2},
        {"BETWEEN under NOT",
         [&] {
             auto t = o();
             return Element(t->Where(SQL()->Not(t->Field(u"Total")->Between(50, 150))));
         },
         2},
        {"EXISTS with a value of its own",
         [&] {
             auto t = o();
             auto u = c();
             return Element(
                 u->Where(SQL()->Exists(t->Where(t->Field(u"CustomerId")
                                                     ->Eq(u->Field(u"Id"))
                                                     ->And(t->Field(u"Status")->Eq(u"held"))))));
         },
         1},
        {"GROUP BY, HAVING and ORDER BY",
         [&] {
             auto t = o();
             auto count = [&] { return SQL()->Func(u"COUNT", ValueArray{t->Field(u"Id")}); };
             return Element(t->Select({t->Field(u"CustomerId"), count()->As(u"n")})
                                ->GroupBy({t->Field(u"CustomerId")})
                                ->Having(count()->Gt(1))
                                ->OrderBy({t->Field(u"CustomerId")->Desc()}));
         },
         1},
        {"TOP", [&] { return Element(o()->Select({u"*"})->Top(3)); }, kTransactSqlOnly},
        {"OFFSET and FETCH",
         [&] {
             auto t = o();
             return Element(t->OrderBy({t->Field(u"Id")})->Offset(20, 10));
         },
         kTransactSqlOnly},
        {"a shared condition",
         [&] {
             auto t = o();
             auto open = t->Field(u"Status")->Eq(u"open");
             return Element(t->Where(open->Or(open)));
         },
         3},
        // The expressions both engines run: arithmetic, CASE, CAST to numeric types.
        {"arithmetic in the select list and the conditions",
         [&] {
             auto t = o();
             return Element(t->Select({t->Field(u"Id"), t->Field(u"Qty")->Times(2)->As(u"Twice")})
                                ->Where(t->Field(u"Total")->Minus(50)->DividedBy(2)->Gt(20)->And(
                                    t->Field(u"Id")->Modulo(2)->Eq(1))));
         },
         2},
        {"a searched CASE selected, a simple one compared",
         [&] {
             auto t = o();
             auto total = t->Field(u"Total");
             auto size = SQL()
                             ->Case()
                             ->When(total->Gt(100), u"big")
                             ->When(total->Gt(50), u"mid")
                             ->Else(u"small");
             auto open = SQL()->Case(t->Field(u"Status"))->When(u"open", 1)->Else(0);
             return Element(t->Select({t->Field(u"Id"), size->As(u"Size")})->Where(open->Eq(1)));
         },
         3},
        {"CAST to numeric types",
         [&] {
             auto t = o();
             return Element(
                 t->Where(SQL()
                              ->Cast(t->Field(u"Total"), u"int")
                              ->Gt(99)
                              ->And(SQL()->Cast(t->Field(u"Qty"), u"decimal(10, 2)")->Lte(2.5))));
         },
         2},
        {"CONVERT with a style, COLLATE",
         [&] {
             auto t = o();
             return Element(
                 t->Select({SQL()->Convert(u"nvarchar(30)", t->Field(u"ShippedOn"), 126)->As(u"s")})
                     ->Where(t->Field(u"Note")->Collate(u"Latin1_General_CI_AI")->Like(u"x*")));
         },
         kTransactSqlOnly},
    };
    for (Statement& statement : QueryValueStatements()) {
        statements.push_back(std::move(statement));
    }
    for (Statement& statement : AnalyticStatements()) {
        statements.push_back(std::move(statement));
    }
    return statements;
}

}  // namespace kestrel::roundtrip
