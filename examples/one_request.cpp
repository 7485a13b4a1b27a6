// The road of one request: from the global SQL object to the text of a filtered table.
#include <iostream>

#include "kestrel/KestrelCore.h"

int main() {
    using namespace kestrel;
    const auto SQL = MakeRef<Singletons>()->SQL();

    auto orders = SQL->Table(u"Orders");
    auto query = orders->Where(orders->Field(u"Id")->Eq(5));
    std::cout << ToUtf8(SQL->Stringify(query)) << '\n';

    // Where on a query adds to that same query.
    query->Where(orders->Field(u"Status")->In({u"open", u"held"}));
    std::cout << ToUtf8(SQL->Stringify(query)) << '\n';

    auto o = SQL->Table(u"Orders")->As(u"o");
    auto recent = o->Select({o->Field(u"Id"), o->Field(u"Total")->As(u"Amount")})
                      ->Where(o->Field(u"ShippedOn")->Eq(Value::Null()));
    std::cout << ToUtf8(SQL->Stringify(recent)) << '\n';
    return 0;
}
