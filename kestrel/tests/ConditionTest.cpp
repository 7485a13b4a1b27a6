#include "SqlTestSupport.h"
#include "kestrel/entry/SqlUtils.h"

namespace kestrel::testing {
namespace {

struct Abc {
    Ref<SqlRelation> t = SQL()->Table(u"Orders");
    Ref<SqlCondition> a = t->Field(u"Status")->Eq(u"open");
    Ref<SqlCondition> b = t->Field(u"Total")->Gt(100);
    Ref<SqlCondition> c = t->Field(u"Region")->Eq(Value::Null());
};

TEST(ConditionTest, AndAndOrFollowTheOrderOfTheCalls) {
    ExpectCases({
        {"a.And(b)",
         [] {
             Abc x;
             return x.a->And(x.b);
         },
         Renders("Orders.Status = 'open' AND Orders.Total > 100")},
        {"a.Or(b)",
         [] {
             Abc x;
             return x.a->Or(x.b);
         },
         Renders("(Orders.Status = 'open' OR Orders.Total > 100)")},
        {"a.And(b).Or(c)",
         [] {
             Abc x;
             return x.a->And(x.b)->Or(x.c);
         },
         Renders("(Orders.Status = 'open' AND Orders.Total > 100 OR Orders.Region IS NULL)")},
        {"a.Or(b).And(c)",
         [] {
             Abc x;
             return x.a->Or(x.b)->And(x.c);
         },
         Renders("(Orders.Status = 'open' OR Orders.Total > 100) AND Orders.Region IS NULL")},
        {"a.Or(b).Or(c)",
         [] {
             Abc x;
             return x.a->Or(x.b)->Or(x.c);
         },
         Renders("((Orders.Status = 'open' OR Orders.Total > 100) OR Orders.Region IS NULL)")},
        {"a.And(b.Or(c))",
         [] {
             Abc x;
             return x.a->And(x.b->Or(x.c));
         },
         Renders("Orders.Status = 'open' AND (Orders.Total > 100 OR Orders.Region IS NULL)")},
        {"a.And(a)",
         [] {
             Abc x;
             return x.a->And(x.a);
         },
         Renders("Orders.Status = 'open' AND Orders.Status = 'open'")},
        {"a.And(missing)",
         [] {
             Abc x;
             return x.a->And(nullptr);
         },
         Fails(91, "Object variable not set")},
        {"the left operand's error comes first",
         [] {
             Abc x;
             auto broken = x.t->Where(nullptr)->Field(u"Id")->Eq(1);
             return broken->And(nullptr);
         },
         Fails(5,
               "Error generating SQL near field name 'Id': Name is not implemented for "
               "SqlQueryImpl")},
    });
}

TEST(ConditionTest, CombiningLeavesItsInputsUnchanged) {
    Abc x;
    auto both = x.a->And(x.b);
    EXPECT_EQ(Sql(x.a), "Orders.Status = 'open'");
    EXPECT_EQ(Sql(both), Sql(both));
}

// A condition of the client's own that answers no element interface, so cannot write itself.
class MuteCondition final : public SqlCondition {
  public:
    Text TypeName() const override { return u"MuteCondition"; }
    Ref<Object> Adapt(Interface which) override {
        return which == Interface::Condition ? Ref<Object>(this) : nullptr;
    }
    Text ToSql() override { throw TypeMismatchError(); }
    Ref<SqlCondition> And(Ref<SqlCondition>) override { return nullptr; }
    Ref<SqlCondition> Or(Ref<SqlCondition>) override { return nullptr; }
};

TEST(ConditionTest, AnOtherThatIsNoElementIsATypeMismatchAtOnce) {
    Abc x;
    auto mute = MakeRef<MuteCondition>();
    EXPECT_EQ(RaisedBy([&] { x.a->And(mute); }).number, 13);
    EXPECT_EQ(RaisedBy([&] { x.a->Or(mute); }).number, 13);
}

// A condition keeps an operator it was given as its own text and lets go of it with itself,
// beside conditions that point at the library's operators.
TEST(ConditionTest, AGivenOperatorIsWrittenSpacedAndReleasedWithItsCondition) {
    auto t = SQL()->Table(u"T");
    auto own = SqlUtils::NewBinaryCondition(t->Field(u"A"), u"<=>", t->Field(u"B"));
    auto library = t->Field(u"A")->Eq(1);
    EXPECT_EQ(Sql(own->And(library)->Or(own)), "(T.A <=> T.B AND T.A = 1 OR T.A <=> T.B)");
    own.reset();
    EXPECT_EQ(Sql(library), "T.A = 1");
}

}  // namespace
}  // namespace kestrel::testing
