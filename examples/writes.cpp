// Writes: a new order with its lines, a status change over a join, and an upsert of a price list,
// each compiled as it is sent (the values apart, or inline for reading). Every line it prints is a
// statement SQL Server accepts.
#include <iostream>

#include "kestrel/KestrelCore.h"

int main() {
    using namespace kestrel;
    const auto SQL = MakeRef<Singletons>()->SQL();
    auto print = [&](const Ref<SqlElement>& write, Placeholders style) {
        const Ref<SqlStatement> compiled = SQL->Compile(write, style);
        std::cout << ToUtf8(compiled->Text()) << '\n';
    };

    auto t = SQL->Table(u"Orders");
    print(SQL->InsertInto(t)
              ->Set(t->Field(u"CustomerId"), 7)
              ->Set(t->Field(u"Status"), u"open")
              ->Output({SQL->Inserted(u"Id")}),
          Placeholders::Positional);
    auto lines = SQL->Table(u"OrderLines");
    auto insertLines = SQL->InsertInto(lines)->Columns(
        {lines->Field(u"OrderId"), lines->Field(u"Sku"), lines->Field(u"Qty")});
    insertLines->Values({41, u"A1", 2})->Values({41, u"B7", 1});
    print(insertLines, Placeholders::Positional);
    print(insertLines, Placeholders::Inline);

    auto o = SQL->Table(u"Orders")->As(u"o");
    auto c = SQL->Table(u"Customers")->As(u"c");
    print(SQL->Update(o)
              ->Set(o->Field(u"Region"), c->Field(u"Region"))
              ->From(o->Join(c)->On(o->Field(u"CustomerId")->Eq(c->Field(u"Id"))))
              ->Where(o->Field(u"Status")->Eq(u"open")),
          Placeholders::Numbered);

    auto p = SQL->Table(u"Prices")->As(u"p");
    auto merge = SQL->Merge(p)->UsingValues(
        u"s", ValueArray{u"Sku", u"Price"},
        ValueVector{Value(ValueArray{u"A1", 10}), Value(ValueArray{u"B2", 12.5})});
    auto s = merge->Source();
    print(merge->On(p->Field(u"Sku")->Eq(s->Field(u"Sku")))
              ->WhenMatchedUpdate(p->Field(u"Price"), s->Field(u"Price"))
              ->WhenNotMatchedInsert(ValueArray{p->Field(u"Sku"), p->Field(u"Price")},
                                     ValueArray{s->Field(u"Sku"), s->Field(u"Price")}),
          Placeholders::Numbered);
    return 0;
}
