// Function calls and concatenation: they act as fields, so they are aliased, compared, selected.
#include <iostream>

#include "kestrel/KestrelCore.h"

int main() {
    using namespace kestrel;
    const auto SQL = MakeRef<Singletons>()->SQL();
    auto print = [&](const Ref<Object>& object) { std::cout << ToUtf8(SqlOf(object)) << '\n'; };

    auto o = SQL->Table(u"Orders")->As(u"o");
    auto c = SQL->Table(u"Customers")->As(u"c");

    // ValueArray holds the arguments in call order, and the alias is put on the finished call.
    auto count = SQL->Func(u"COUNT", ValueArray{o->Field(u"CustomerId")}, true)->As(u"n");
    print(o->Select({count}));

    // The plain string between the two fields is an item of the same list, so columns and literal
    // text mix freely.
    auto fullName =
        SQL->Concat(ValueArray{c->Field(u"First"), u" ", c->Field(u"Last")})->As(u"FullName");
    print(c->Select({c->Field(u"Id"), fullName}));

    // Gt turns the call into a condition, which is what Where takes.
    auto longNames = SQL->Func(u"LEN", ValueArray{c->Field(u"Name")})->Gt(20);
    print(c->Where(longNames));

    // The fallback 0 travels in the same list as the field.
    auto quantity = SQL->Func(u"ISNULL", ValueArray{o->Field(u"Qty"), 0});
    print(o->Where(quantity->Gte(1.5)));
    return 0;
}
