// The round trip's statements of the analytic vocabulary that SQLite runs too: window functions
// with their frames.
#include "Statements.h"
#include "kestrel/KestrelCore.h"
#include "kestrel/entry/SingletonsMod.h"

namespace kestrel::roundtrip {

std::vector<Statement> AnalyticStatements() {
    const auto SQL = [] { return SqlStaticInstance(); };
    const auto o = [&] { return SQL()->Table(u"Orders")->As(u"o"); };
    const auto byId = [&](const Ref<SqlRelation>& t) {
        return SQL()->Window()->OrderBy({t->Field(u"Id")});
    };
    return {
        {"ROW_NUMBER per customer, latest first, with a value beside it",
         [&] {
             auto t = o();
             auto n = SQL()
                          ->Func(u"ROW_NUMBER", Value(ValueArray{}))
                          ->Over(SQL()
                                     ->Window()
                                     ->PartitionBy({t->Field(u"CustomerId")})
                                     ->OrderBy({t->Field(u"Id")->Desc()}));
             return As<SqlElement>(t->Select({t->Field(u"Id"), n->As(u"n")})
                                       ->Where(t->Field(u"Status")->NotEq(u"closed"))
                                       ->OrderBy({t->Field(u"Id")}));
         },
         4},
        {"a running total and a moving average over frames of rows, a value in the window",
         [&] {
             auto t = o();
             auto total = [&] { return Value(t->Field(u"Total")); };
             auto running =
                 SQL()
                     ->Func(u"SUM", total())
                     ->Over(byId(t)->Rows(SQL()->UnboundedPreceding(), SQL()->CurrentRow()));
             auto moving = SQL()
                               ->Func(u"AVG", total())
                               ->Over(SQL()
                                          ->Window()
                                          ->PartitionBy({SQL()->Func(
                                              u"COALESCE", ValueArray{t->Field(u"Note"), u"-"})})
                                          ->OrderBy({t->Field(u"Id")})
                                          ->Rows(SQL()->Preceding(1), SQL()->Following(1)));
             return As<SqlElement>(t->Select({t->Field(u"Id"), running->As(u"r"), moving->As(u"m")})
                                       ->OrderBy({t->Field(u"Id")}));
         },
         5},
        {"frames of RANGE, one bound and two",
         [&] {
             auto t = o();
             auto count = SQL()->Func(u"COUNT", Value(t->Field(u"Id")));
             return As<SqlElement>(
                 t->Select(
                      {t->Field(u"Id"),
                       count->Over(byId(t)->Range(SQL()->UnboundedPreceding()))->As(u"a"),
                       count->Over(byId(t)->Range(SQL()->CurrentRow(), SQL()->UnboundedFollowing()))
                           ->As(u"b")})
                     ->Where(t->Field(u"Total")->Gt(50))
                     ->OrderBy({t->Field(u"Id")}));
         },
         4},
        {"the latest order of each customer, from a derived table of ranked orders",
         [&] {
             auto t = o();
             auto n = SQL()
                          ->Func(u"ROW_NUMBER", Value(ValueArray{}))
                          ->Over(SQL()
                                     ->Window()
                                     ->PartitionBy({t->Field(u"CustomerId")})
                                     ->OrderBy({t->Field(u"Id")->Desc()}));
             auto ranked =
                 t->Select({t->Field(u"Id"), t->Field(u"CustomerId"), n->As(u"n")})->As(u"r");
             return As<SqlElement>(ranked->Select({ranked->Field(u"Id")})
                                       ->Where(ranked->Field(u"n")->Eq(1))
                                       ->OrderBy({ranked->Field(u"CustomerId")}));
         },
         4},
        {"ordered by a window function",
         [&] {
             auto t = o();
             auto rank = SQL()
                             ->Func(u"RANK", Value(ValueArray{}))
                             ->Over(SQL()->Window()->OrderBy({t->Field(u"Total")->Desc()}));
             return As<SqlElement>(
                 t->Select({t->Field(u"Id")})->Where(t->Field(u"Qty")->Gte(1))->OrderBy({rank}));
         },
         3},
    };
}

}  // namespace kestrel::roundtrip
