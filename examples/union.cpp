// Uniting relations: UNION, UNION ALL and an aliased union used as a source.
#include <iostream>

#include "kestrel/KestrelCore.h"

int main() {
    using namespace kestrel;
    const auto SQL = MakeRef<Singletons>()->SQL();
    auto print = [&](const Ref<SqlRelation>& relation) {
        std::cout << ToUtf8(SqlOf(relation)) << '\n';
    };

    auto archive = SQL->Table(u"Archive")->Select({u"Id"});
    auto recent = SQL->Table(u"Recent")->Select({u"Id"});
    print(archive->Union(recent));
    print(archive->UnionAll(recent));

    auto u = archive->Union(recent)->As(u"u");
    print(u->Where(u->Field(u"Id")->Gt(3)));
    print(u->Select({u->Field(u"Id")}));
    return 0;
}
