#include <thread>

#include "SqlTestSupport.h"
#include "kestrel/entry/Singletons.h"
#include "kestrel/entry/SqlOf.h"
#include "kestrel/entry/SqlUtils.h"
#include "kestrel/model/Collection.h"

namespace kestrel::testing {
namespace {

TEST(EntryAndTableTest, TablesRenderTheirNameAndAlias) {
    ExpectCases({
        {"Table(Orders)", [] { return SQL()->Table(u"Orders"); }, Renders("Orders")},
        {"Table(Orders).As(o)", [] { return SQL()->Table(u"Orders")->As(u"o"); },
         Renders("Orders o")},
        {"Table(Orders).As(o).As()", [] { return SQL()->Table(u"Orders")->As(u"o")->As(u""); },
         Renders("Orders")},
        {"Table(Orders).Field(Id)", [] { return SQL()->Table(u"Orders")->Field(u"Id"); },
         Renders("Orders.Id")},
        {"Table(Orders).As(o).Field(Id)",
         [] { return SQL()->Table(u"Orders")->As(u"o")->Field(u"Id"); }, Renders("o.Id")},
        {"names are verbatim", [] { return SQL()->Table(u"[Order Details]")->As(u"dbo.x"); },
         Renders("[Order Details] dbo.x")},
        {"Table()", [] { return SQL()->Table(u""); }, Renders("")},
        {"Table().As(o)", [] { return SQL()->Table(u"")->As(u"o"); }, Renders(" o")},
        {"an alias of one space counts", [] { return SQL()->Table(u"T")->As(u" "); },
         Renders("T  ")},
        {"a name from an array ends at its first NUL or its end",
         [] {
             static const char16_t table[2] = {u'T', u'1'};
             static const char16_t column[3] = {u'I', u'd', u's'};
             static const char16_t alias[] = u"t\0x";
             return SQL()->Table(table)->Field(column)->As(alias);
         },
         Renders("T1.Ids AS t")},
        {"an alias from an array too",
         [] {
             static const char16_t alias[] = u"t\0x";
             return SQL()->Table(u"T")->As(alias);
         },
         Renders("T t")},
    });
}

TEST(EntryAndTableTest, AsChangesTheTableInPlace) {
    auto t = SQL()->Table(u"Orders");
    auto other = SQL()->Table(u"Orders");
    auto field = t->Field(u"Id");
    auto query = t->Where(field->Eq(5));
    auto join = t->Join(other)->On(field->Eq(other->Field(u"Id")));
    auto union_ = t->Union(other);
    EXPECT_EQ(Sql(field), "Orders.Id");

    EXPECT_EQ(t->As(u"o"), t);
    EXPECT_EQ(ToUtf8(t->Alias()), "o");
    EXPECT_EQ(ToUtf8(t->Name()), "Orders");
    EXPECT_EQ(Sql(t), "Orders o");
    EXPECT_EQ(Sql(field), "o.Id");
    EXPECT_EQ(Sql(query), "SELECT * FROM Orders o WHERE o.Id = 5");
    EXPECT_EQ(Sql(join), "(Orders o INNER JOIN Orders ON o.Id = Orders.Id)");
    EXPECT_EQ(Sql(union_), "((Orders o) UNION (Orders))");
    EXPECT_EQ(Sql(other), "Orders");
}

TEST(EntryAndTableTest, StringifyGivesTheElementsOwnText) {
    auto t = SQL()->Table(u"Orders");
    auto query = t->Where(t->Field(u"Id")->Eq(5));
    EXPECT_EQ(ToUtf8(SQL()->Stringify(query)), "SELECT * FROM Orders WHERE Orders.Id = 5");
    EXPECT_EQ(RaisedBy([] { SQL()->Stringify(nullptr); }).number, 91);
}

TEST(EntryAndTableTest, EachThreadHasItsOwnSqlForItsLife) {
    Singletons singletons;
    auto first = singletons.SQL();
    EXPECT_EQ(singletons.SQL(), first);
    EXPECT_EQ(SqlStaticInstance(), first);

    Ref<SQLStatic> otherFirst;
    Ref<SQLStatic> otherSecond;
    std::thread other([&] {
        otherFirst = Singletons().SQL();
        otherSecond = SqlStaticInstance();
    });
    other.join();
    EXPECT_EQ(otherFirst, otherSecond);
    EXPECT_NE(otherFirst, first);
}

TEST(EntryAndTableTest, ClassesAnswerTheirOwnTypeNames) {
    auto t = SQL()->Table(u"T");
    EXPECT_EQ(ToUtf8(SQL()->TypeName()), "SQLStatic");
    EXPECT_EQ(ToUtf8(Singletons().TypeName()), "Singletons");
    EXPECT_EQ(ToUtf8(t->TypeName()), "SqlTable");
    EXPECT_EQ(ToUtf8(t->Where(nullptr)->TypeName()), "SqlQueryImpl");
    EXPECT_EQ(ToUtf8(t->Join(t)->TypeName()), "SqlJoinBuilderImpl");
    EXPECT_EQ(ToUtf8(t->Join(t)->On(nullptr)->TypeName()), "SqlJoin");
    EXPECT_EQ(ToUtf8(t->Union(t)->TypeName()), "SqlUnion");
    EXPECT_EQ(ToUtf8(t->Field(u"a")->TypeName()), "SqlFieldImpl");
    EXPECT_EQ(ToUtf8(t->Field(u"a")->Eq(1)->TypeName()), "SqlBinaryCondition");
    EXPECT_EQ(ToUtf8(t->Field(u"a")->Eq(1)->Or(nullptr)->TypeName()), "Grouping");
    EXPECT_EQ(ToUtf8(SQL()->Func(u"F", 1)->TypeName()), "SqlNamedFunction");
}

TEST(EntryAndTableTest, ClassesOfTheirOwnKindKeepTheNamesAndInterfacesClientsKnow) {
    // Each has a kind of its own now; clients still see the class and interfaces they saw.
    auto t = SQL()->Table(u"T");
    const struct {
        const char* what;
        Ref<SqlElement> element;
        const char* typeName;
        bool condition;
        bool field;
    } cases[] = {
        {"a field with an alias", t->Field(u"a")->As(u"b"), "SqlFieldImpl", false, true},
        {"a comparison of two elements", t->Field(u"a")->As(u"b")->Eq(t->Field(u"c")),
         "SqlBinaryCondition", true, false},
        {"an operator of the caller's own", SqlUtils::NewBinaryCondition(t, u"~", t),
         "SqlBinaryCondition", true, false},
        {"Between", t->Field(u"a")->Between(1, 2), "SqlBinaryCondition", true, false},
        {"InArray", t->Field(u"a")->InArray(ValueArray{1, 2}), "SqlBinaryCondition", true, false},
        {"Not", SQL()->Not(t->Field(u"a")->Eq(1)), "Grouping", true, false},
        {"Exists", SQL()->Exists(t), "Grouping", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Object* object = c.element.get();
        EXPECT_EQ(ToUtf8(object->TypeName()), c.typeName);
        EXPECT_TRUE(Answers(object, Interface::Element));
        EXPECT_EQ(Answers(object, Interface::Condition), c.condition);
        EXPECT_EQ(Answers(object, Interface::Field), c.field);
        EXPECT_FALSE(Answers(object, Interface::Relation));
    }
}

TEST(EntryAndTableTest, SqlOfWritesAnyElementWithoutItsElementInterface) {
    auto t = SQL()->Table(u"T");
    EXPECT_EQ(ToUtf8(SqlOf(t->Where(t->Field(u"A")->Eq(1)))), "SELECT * FROM T WHERE T.A = 1");
    EXPECT_EQ(ToUtf8(SqlOf(t->Field(u"A")->Gt(2))), "T.A > 2");
    EXPECT_EQ(RaisedBy([] { SqlOf(nullptr); }).number, 91);
    EXPECT_EQ(RaisedBy([] { SqlOf(NewCollection()); }).number, 13);
}

}  // namespace
}  // namespace kestrel::testing
