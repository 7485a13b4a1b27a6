// Uniting relations: UNION, UNION ALL and an aliased union used as a source.
#include <iostream>

#include "kestrel/KestrelCore.h"

int main() {
    using namespace kestrel;
    const auto SQL = Singletons().SQL();
    auto print = [&](const std::shared_ptr<SqlRelation>& relation) {
        std::cout << ToUtf8(SQL->Stringify(relation->AsElement())) << '\n';
    };

    auto archive = SQL->Table(u"Archive")->Select({u"Id"});
    auto current = SQL->Table(u"Current")->Select({u"Id"});
    print(archive->Union(current));
    print(archive->UnionAll(current));

    auto u = archive->Union(current)->As(u"u");
    print(u->Where(u->Field(u"Id")->Gt(3)));
    print(u->Select({u->Field(u"Id")}));
    return 0;
}
