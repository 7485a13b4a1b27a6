// Conditions: comparisons, LIKE patterns and IN lists, combined with AND and OR.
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

    auto open = o->Field(u"Status")->Eq(u"open");
    auto large = o->Field(u"Total")->Gt(100);
    auto unassigned = o->Field(u"Region")->Eq(Value::Null());
    print(o->Where(open->Or(large)->And(unassigned)));

    print(c->Where(c->Field(u"Name")->Like(u"O'Br*")));
    print(o->Where(o->Field(u"Status")->NotIn({1, 2, 3})));

    auto dutch = c->Where(c->Field(u"Country")->Eq(u"NL"))->As(u"d");
    print(o->Join(dutch)
              ->On(o->Field(u"CustomerId")->Eq(dutch->Field(u"Id")))
              ->Select({o->Field(u"Id"), dutch->Field(u"Name")}));
    return 0;
}
