#include "SqlTestSupport.h"

namespace kestrel::testing {
namespace {

TEST(FieldTest, FieldsRenderExactly) {
    ExpectCases({
        {"Table(Orders).Field(Id)", [] { return SQL()->Table(u"Orders")->Field(u"Id"); },
         Renders("Orders.Id")},
        {"o.Field(Id)", [] { return O()->Field(u"Id"); }, Renders("o.Id")},
        {"o.Field(Id).As(OrderId)", [] { return O()->Field(u"Id")->As(u"OrderId"); },
         Renders("o.Id AS OrderId")},
        {"o.Field(Id).As(OrderId).As()", [] { return O()->Field(u"Id")->As(u"OrderId")->As(u""); },
         Renders("o.Id")},
        {"names are verbatim", [] { return O()->Field(u"Order Date"); }, Renders("o.Order Date")},
        {"Field(*)", [] { return O()->Field(u"*"); }, Renders("o.*")},
        {"field of an aliased query", [] { return O()->Where(nullptr)->As(u"q")->Field(u"Id"); },
         Renders("q.Id")},
        {"field of a query without alias", [] { return O()->Where(nullptr)->Field(u"Id"); },
         Fails(5,
               "Error generating SQL near field name 'Id': Name is not implemented for "
               "SqlQueryImpl")},
        {"o.Field(Id).Eq(5)", [] { return O()->Field(u"Id")->Eq(5); }, Renders("o.Id = 5")},
        {"aliased field on the left keeps its AS",
         [] { return O()->Field(u"Id")->As(u"OrderId")->Eq(5); }, Renders("o.Id AS OrderId = 5")},
        {"o.Field(Status).In(1, 2, 3)",
         [] {
             return O()->Field(u"Status")->In({1, 2, 3});
         },
         Renders("o.Status IN (1, 2, 3)")},
        {"the field's error arrives wrapped inside a condition",
         [] { return O()->Where(nullptr)->Field(u"Id")->Eq(5); },
         Fails(5,
               "Error generating SQL near field name 'Id': Name is not implemented for "
               "SqlQueryImpl")},
        {"the other side's error arrives as raised",
         [] { return O()->Field(u"Id")->Eq(O()->Field(u"Id")->Eq(1)->And(nullptr)); },
         Fails(91, "Object variable not set")},
    });
}

TEST(FieldTest, AsMakesANewFieldAndLeavesTheOldOne) {
    auto field = O()->Field(u"Id")->As(u"a");
    auto renamed = field->As(u"");
    EXPECT_NE(field, renamed);
    EXPECT_EQ(Sql(field), "o.Id AS a");
    EXPECT_EQ(Sql(renamed), "o.Id");
}

}  // namespace
}  // namespace kestrel::testing
