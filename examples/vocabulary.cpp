// The query vocabulary of the extension: ORDER BY, GROUP BY and HAVING, DISTINCT, TOP,
// paging, EXISTS, NOT, BETWEEN, the RIGHT, FULL and CROSS joins, INTERSECT and EXCEPT, and IN
// from an array. Every line it prints is a statement SQL Server accepts.
#include <iostream>

#include "kestrel/KestrelCore.h"

int main() {
    using namespace kestrel;
    const auto SQL = MakeRef<Singletons>()->SQL();
    auto print = [&](const Ref<SqlRelation>& relation) {
        std::cout << ToUtf8(SqlOf(relation)) << '\n';
    };
    auto table = [&](const char16_t* name, const char16_t* alias) {
        return SQL->Table(name)->As(alias);
    };

    auto o = table(u"Orders", u"o");
    auto c = table(u"Customers", u"c");
    auto on1 = o->Field(u"CustomerId")->Eq(c->Field(u"Id"));

    print(o->OrderBy({o->Field(u"Total")->Desc(), o->Field(u"Id")}));
    print(o->Select({o->Field(u"CustomerId")})
              ->GroupBy({o->Field(u"CustomerId")})
              ->Having(SQL->Func(u"COUNT", Value(o->Field(u"Id")))->Gt(5)));
    print(o->Select({o->Field(u"CustomerId")})->Distinct());
    print(o->Select({o->Field(u"Id")})->Top(10)->OrderBy({o->Field(u"Total")->Desc()}));
    print(o->OrderBy({o->Field(u"Id")->Asc()})->Offset(20, 10));
    print(c->Where(SQL->Exists(o->Where(o->Field(u"CustomerId")->Eq(c->Field(u"Id"))))));
    print(c->Where(SQL->Not(c->Field(u"Country")->Eq(u"NL"))));
    print(o->Where(o->Field(u"Total")->Between(10, 20)->And(o->Field(u"Qty")->NotBetween(1, 2))));
    print(o->RightJoin(c)->On(on1)->Select({u"*"}));
    print(o->FullJoin(c)->On(on1)->Select({u"*"}));
    print(o->CrossJoin(c)->Select({u"*"}));
    auto archive = SQL->Table(u"Archive")->Select({u"Id"});
    auto recent = SQL->Table(u"Recent")->Select({u"Id"});
    print(archive->Intersect(recent));
    print(archive->Except(recent));
    print(o->Where(o->Field(u"Id")->InArray(ValueArray{1, 2, 3})));
    auto page = c->OrderBy({c->Field(u"Id")})->Offset(0, 5)->As(u"page");
    print(page->Select({page->Field(u"Id")}));
    print(c->Where(SQL->Exists(o->Top(1)->OrderBy({o->Field(u"Id")}))));
    return 0;
}
