// Joining relations: inner and left joins, and a join as the source of a query.
#include <iostream>

#include "kestrel/KestrelCore.h"

int main() {
    using namespace kestrel;
    const auto SQL = MakeRef<Singletons>()->SQL();
    auto print = [&](const Ref<SqlRelation>& relation) {
        std::cout << ToUtf8(SqlOf(relation)) << '\n';
    };

    auto o = SQL->Table(u"Orders")->As(u"o");
    auto c = SQL->Table(u"Customers")->As(u"c");
    auto k = SQL->Table(u"Countries")->As(u"k");
    // This condition is built from the aliased tables before any join exists, so both joins below
    // can share it.
    auto onCustomer = o->Field(u"CustomerId")->Eq(c->Field(u"Id"));

    // Join gives back a builder, and On turns it into a relation that Select and Where accept.
    auto withCustomer = o->Join(c, LeftJoin)->On(onCustomer);
    print(withCustomer->Select({o->Field(u"Id"), c->Field(u"Name")}));
    print(withCustomer->Where(c->Field(u"Country")->Eq(u"NL")));

    // The second Join is called on what On returned, so Countries joins the already joined pair.
    auto withCountry = o->Join(c)
                           ->On(onCustomer)
                           ->Join(k, LeftJoin)
                           ->On(c->Field(u"CountryId")->Eq(k->Field(u"Id")));
    print(withCountry->Select({o->Field(u"Id"), k->Field(u"Name")->As(u"Country")}));
    return 0;
}
