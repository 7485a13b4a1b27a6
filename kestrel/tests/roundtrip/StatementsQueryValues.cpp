// Queries and words as values in the round trip: what both engines run (COUNT(*), subqueries as
// values, IN over a query, a SELECT without FROM, Raw with values), and a date part for the
// T-SQL check alone.
#include "Statements.h"
#include "kestrel/KestrelCore.h"
#include "kestrel/entry/SingletonsMod.h"

namespace kestrel::roundtrip {

// Lists named statements, each with a builder and the number of rows it should give over the round
// trip's tables. A builder keeps each aliased table in a local, so that the fields it names come
// from the same object the query reads. The counts rest on the rows of those tables, so a change
// to that data has to be matched here.
std::vector<Statement> QueryValueStatements() {
    const auto SQL = [] { return SqlStaticInstance(); };
    const auto o = [&] { return SQL()->Table(u"Orders")->As(u"o"); };
    const auto x = [&] { return SQL()->Table(u"Orders")->As(u"x"); };
    const auto c = [&] { return SQL()->Table(u"Customers")->As(u"c"); };
    const auto element = [](const Ref<Object>& object) { return As<SqlElement>(object); };
    return {
        {"COUNT(*) in a select list and in HAVING",
         [&] {
             auto t = o();
             // HAVING gets a COUNT(*) of its own, since SQL Server does not let it name the alias
             // n. A customer with one order gives 1 > 1 and drops out.
             auto count = [&] { return SQL()->Func(u"COUNT", SQL()->Star()); };
             return element(t->Select({t->Field(u"CustomerId"), count()->As(u"n")})
                                ->GroupBy({t->Field(u"CustomerId")})
                                ->Having(count()->Gt(1)));
         },
         1},
        {"a subquery with a value of its own, compared",
         [&] {
             auto t = o();
             // Orders is read twice, so the inner query needs another alias to average its own
             // rows.
             auto u = x();
             auto average = u->Select({SQL()->Func(u"AVG", u->Field(u"Total"))})
                                ->Where(u->Field(u"Status")->Eq(u"open"));
             return element(t->Where(t->Field(u"Total")->Gt(SQL()->Subquery(average))));
         },
         3},
        {"a correlated subquery in a select list",
         [&] {
             auto t = o();
             auto u = c();
             // The condition names a field of the outer row. An order that finds no customer still
             // gives a row, with NULL as Who.
             auto name = u->Select({u->Field(u"Name")})
                             ->Where(u->Field(u"Id")->Eq(t->Field(u"CustomerId")));
             return element(t->Select({t->Field(u"Id"), SQL()->Subquery(name)->As(u"Who")}));
         },
         5},
        {"IN and NOT IN a query with values of their own",
         [&] {
             auto t = o();
             auto dutch = c();
             auto tiered = c();
             // An order whose CustomerId is NULL is not kept. Both inner queries can use the alias
             // c, as each is a scope of its own.
             return element(t->Where(
                 t->Field(u"CustomerId")
                     ->InQuery(dutch->Select({dutch->Field(u"Id")})
                                   ->Where(dutch->Field(u"Country")->Eq(u"NL")))
                     ->And(t->Field(u"CustomerId")
                               ->NotInQuery(tiered->Select({tiered->Field(u"Id")})
                                                ->Where(tiered->Field(u"Tier")->Gte(3))))));
         },
         2},
        {"a SELECT without FROM of values",
         [&] {
             return element(SQL()->Select({SQL()->Raw(u"? + ?", ValueArray{2, 3})->As(u"n"),
                                           SQL()->Raw(u"?", u"x")->As(u"s")}));
         },
         1},
        {"Raw with a field and a value, compared",
         [&] {
             auto t = o();
             return element(
                 t->Where(SQL()->Raw(u"COALESCE(?, ?)", ValueArray{t->Field(u"Qty"), 0})->Gt(1)));
         },
         2},
        {"a date part",
         [&] {
             auto t = o();
             // T-SQL takes the part as a bare keyword, never as a string or a parameter, hence
             // DatePart.
             return element(t->Select({SQL()
                                           ->Func(u"DATEADD", ValueArray{SQL()->DatePart(u"day"), 7,
                                                                         t->Field(u"ShippedOn")})
                                           ->As(u"Due")}));
         },
         kTransactSqlOnly},
    };
}

}  // namespace kestrel::roundtrip
