// The round trip's statements of the analytic vocabulary that SQLite runs too: common table
// expressions (recursive too: SQLite reads a recursive WITH without RECURSIVE, so the text is run
// as it is) and window functions with their frames.
#include "Statements.h"
#include "kestrel/KestrelCore.h"
#include "kestrel/entry/SingletonsMod.h"

namespace kestrel::roundtrip {

// Each entry holds a name, a function that builds the statement and the number of rows it finds in
// the round trip's tables. A change to those tables or to a condition here means working the
// number out again.
std::vector<Statement> AnalyticStatements() {
    const auto SQL = [] { return SqlStaticInstance(); };
    // The helpers are captured by copy throughout, because the build functions are called after
    // this function has returned and its locals are gone.
    const auto o = [=] { return SQL()->Table(u"Orders")->As(u"o"); };
    // A new window on each call, so that a caller can add its own frame without touching
    // another's.
    const auto byId = [=](const Ref<SqlRelation>& t) {
        return SQL()->Window()->OrderBy({t->Field(u"Id")});
    };
    // Each customer's orders numbered, the latest first.
    const auto latestFirst = [=](const Ref<SqlRelation>& t) {
        // The empty array stands for a call without arguments. The partition restarts the count
        // for each customer, and the descending Id puts the newest order at 1.
        return SQL()
            ->Func(u"ROW_NUMBER", Value(ValueArray{}))
            ->Over(SQL()
                       ->Window()
                       ->PartitionBy({t->Field(u"CustomerId")})
                       ->OrderBy({t->Field(u"Id")->Desc()}));
    };
    // Keeps orders 1, 3 and 4, with totals 150, 99.5 and 1000.25. The 90 is a value inside the
    // expression, so it has to be bound along with those of the statement around it.
    const auto recent = [=] {
        auto t = o();
        return SQL()->With(u"recent", Value(t->Where(t->Field(u"Total")->Gte(90))));
    };
    return {
        {"a common table expression with values of its own and of the statement",
         [=] {
             auto r = recent();
             return As<SqlElement>(
                 r->Select({r->Field(u"Id")})->Where(r->Field(u"Status")->Eq(u"open")));
         },
         2},
        {"two common table expressions, the second over the first, the first used twice",
         [=] {
             auto r = recent();
             // Of the recent orders, those over 120 belong to customers 1 and 3. Joining back to
             // the same r gives orders 1 and 4.
             auto big = SQL()->With(
                 u"big",
                 Value(r->Select({r->Field(u"CustomerId")})->Where(r->Field(u"Total")->Gt(120))));
             return As<SqlElement>(big->Join(r)
                                       ->On(r->Field(u"CustomerId")->Eq(big->Field(u"CustomerId")))
                                       ->Select({r->Field(u"Id")}));
         },
         2},
        {"a common table expression deep in a subquery",
         [=] {
             auto r = recent();
             auto u = SQL()->Table(u"Customers")->As(u"c");
             // T-SQL takes WITH only at the head of a statement, while r is first met inside
             // EXISTS. Customers 1, 2 and 3 have a recent order; customer 4 has only one of 20.
             return As<SqlElement>(u->Select({u->Field(u"Name")})
                                       ->Where(SQL()->Exists(r->Where(
                                           r->Field(u"CustomerId")->Eq(u->Field(u"Id"))))));
         },
         3},
        {"a recursive common table expression: the org chart, values in both members",
         [=] {
             // Declared by its column names alone, so that the recursive member can refer to tree
             // before Define supplies the query.
             auto tree = SQL()->With(u"tree", Value(ValueArray{u"Id", u"ParentId", u"Depth"}));
             auto top = SQL()->Table(u"Employees")->As(u"e");
             // Starts from the one employee without a manager, Id 1, at depth 0. Plain strings in
             // this select list are SQL text, not values.
             auto anchor = top->Select({top->Field(u"Id"), top->Field(u"ManagerId"), u"0"})
                               ->Where(top->Field(u"ManagerId")->Eq(Value::Null()));
             auto e = SQL()->Table(u"Employees")->As(u"e");
             // Each round adds the direct reports of the rows found before. Depth below 2 is
             // tested on the parent: 2 and 3 come in at depth 1, 4 at depth 2, and 5 is left out
             // because its manager is already at 2.
             auto step = e->Join(tree)
                             ->On(e->Field(u"ManagerId")->Eq(tree->Field(u"Id")))
                             ->Select({e->Field(u"Id"), e->Field(u"ManagerId"), u"tree.Depth + 1"})
                             ->Where(tree->Field(u"Depth")->Lt(2));
             // Define needs both members finished, and the final select reads from what it
             // returns. Without the root at depth 0, employees 2, 3 and 4 remain.
             auto chart = tree->Define(anchor->UnionAll(step));
             return As<SqlElement>(chart->Select({chart->Field(u"Id"), chart->Field(u"Depth")})
                                       ->Where(chart->Field(u"Depth")->Gte(1)));
         },
         3},
        {"ROW_NUMBER per customer, latest first, with a value beside it",
         [=] {
             auto t = o();
             auto n = latestFirst(t);
             // WHERE works before the numbering, so closed order 4 is never counted. Customer 1
             // has order 2 as number 1 and order 1 as number 2.
             return As<SqlElement>(t->Select({t->Field(u"Id"), n->As(u"n")})
                                       ->Where(t->Field(u"Status")->NotEq(u"closed"))
                                       ->OrderBy({t->Field(u"Id")}));
         },
         4},
        {"a running total and a moving average over frames of rows, a value in the window",
         [=] {
             auto t = o();
             auto total = [=] { return Value(t->Field(u"Total")); };
             auto running =
                 SQL()
                     ->Func(u"SUM", total())
                     ->Over(byId(t)->Rows(SQL()->UnboundedPreceding(), SQL()->CurrentRow()));
             // Orders 2 and 5 have no note, so COALESCE puts them in one partition, where both
             // average (80 + 20) / 2 = 50. The other orders are alone in theirs.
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
         [=] {
             auto t = o();
             auto count = SQL()->Func(u"COUNT", Value(t->Field(u"Id")));
             // A single bound ends the frame at the current row, so a counts 1, 2, 3, 4 over the
             // four orders above 50, while b counts 4, 3, 2, 1.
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
         [=] {
             auto t = o();
             auto n = latestFirst(t);
             // A window function cannot stand in the WHERE of its own select, so the number is
             // computed in a derived table and filtered outside. Orders 2, 3, 4 and 5 are left,
             // one for each customer.
             auto ranked =
                 t->Select({t->Field(u"Id"), t->Field(u"CustomerId"), n->As(u"n")})->As(u"r");
             return As<SqlElement>(ranked->Select({ranked->Field(u"Id")})
                                       ->Where(ranked->Field(u"n")->Eq(1))
                                       ->OrderBy({ranked->Field(u"CustomerId")}));
         },
         4},
        {"ordered by a window function",
         [=] {
             auto t = o();
             auto rank = SQL()
                             ->Func(u"RANK", Value(ValueArray{}))
                             ->Over(SQL()->Window()->OrderBy({t->Field(u"Total")->Desc()}));
             // The rank is used for ordering without being selected. The missing quantities of
             // orders 2 and 5 fail the comparison, which leaves 4, 1 and 3 in that order.
             return As<SqlElement>(
                 t->Select({t->Field(u"Id")})->Where(t->Field(u"Qty")->Gte(1))->OrderBy({rank}));
         },
         3},
    };
}

}  // namespace kestrel::roundtrip
