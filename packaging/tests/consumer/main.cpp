/*
 * Builds a query for the orders whose Id equals 5 and prints its text as UTF-8.
 */
#include <iostream>

#include <kestrel/KestrelCore.h>

int main() {
    using namespace kestrel;
    const auto SQL = MakeRef<Singletons>()->SQL();
    auto orders = SQL->Table(u"Orders")->As(u"o");
    auto query = orders->Where(orders->Field(u"Id")->Eq(5));
    std::cout << ToUtf8(SQL->Stringify(query)) << '\n';
    return 0;
}
