#include "SqlTestSupport.h"
#include "kestrel/entry/SqlUtils.h"
#include "kestrel/model/Collection.h"
#include "kestrel/render/SqlWriter.h"
#include "kestrel/util/Utils.h"

namespace kestrel::testing {
namespace {

// A client's own element of the interface I: its text, or its own error.
template <class I>
class ClientOf : public I {
  public:
    explicit ClientOf(Text text, bool fails = false) : text_(std::move(text)), fails_(fails) {}
    Text ToSql() override {
        // Raised only when the text is asked for, so a failing element can be built into a query
        // without error and the failure shows up in rendering.
        if (fails_) {
            throw KestrelError(1234, u"client says no", u"Client.Element");
        }
        return text_;
    }

  private:
    Text text_;
    bool fails_;
};

class ClientElement final : public ClientOf<SqlElement> {
  public:
    using ClientOf::ClientOf;
    Text TypeName() const override { return u"ClientElement"; }
};

// And and Or may return null because the cases here only pass a client condition as an argument
// and never chain from it. The AND in the expected texts therefore comes from the library's own
// conditions and relations.
class ClientCondition final : public ClientOf<SqlCondition> {
  public:
    using ClientOf::ClientOf;
    Text TypeName() const override { return u"ClientCondition"; }
    Ref<SqlCondition> And(Ref<SqlCondition>) override { return nullptr; }
    Ref<SqlCondition> Or(Ref<SqlCondition>) override { return nullptr; }
};

// A client's relation: a named source whose alias may be refused.
class ClientRelation final : public ClientOf<SqlRelation> {
  public:
    ClientRelation(Text text, Text alias, bool aliasFails = false)
        : ClientOf(std::move(text)), alias_(std::move(alias)), aliasFails_(aliasFails) {}
    Text TypeName() const override { return u"ClientRelation"; }
    Text Alias() override {
        if (aliasFails_) {
            throw KestrelError(4321, u"no alias today", u"Client.Relation");
        }
        return alias_;
    }
    // Used as the qualifier when the alias is empty: with alias "" the field A renders as
    // client_name.A.
    Text Name() override { return u"client_name"; }
    // These builder methods can return null because the cases start from T() or NewRelationBase
    // and hand this relation over as an argument. A case that chains from it directly would need
    // real results here.
    Ref<SqlRelation> Where(Ref<SqlCondition>) override { return nullptr; }
    Ref<SqlRelation> Select(ValueArray) override { return nullptr; }
    Ref<SqlJoinBuilder> Join(Ref<SqlRelation>, std::int32_t) override { return nullptr; }
    Ref<SqlField> Field(std::u16string_view) override { return nullptr; }
    Ref<SqlRelation> As(std::u16string_view) override { return nullptr; }
    Ref<SqlRelation> Union(Ref<SqlRelation>) override { return nullptr; }
    Ref<SqlRelation> UnionAll(Ref<SqlRelation>) override { return nullptr; }

  private:
    Text alias_;
    bool aliasFails_;
};

// Answers the element interface at run time, through another object, as an adapter of a foreign
// object does: nothing in its C++ type says it is an element.
class ForeignObject final : public Object {
  public:
    explicit ForeignObject(Text text) : inner_(MakeRef<ClientElement>(std::move(text))) {}
    Text TypeName() const override { return u"Foreign"; }
    // Rendering obtains the inner element through this answer and writes that element's text. Null
    // tells the caller that the interface asked for is not offered.
    Ref<Object> Adapt(Interface which) override {
        return which == Interface::Element ? Ref<Object>(inner_) : nullptr;
    }

  private:
    Ref<ClientElement> inner_;
};

// A client's own collection, not the library's.
class ClientList final : public ValueList {
  public:
    std::int32_t Count() const override {
        ++counted;
        return static_cast<std::int32_t>(items_.size());
    }
    // Mutable because Count is const. It is never reset, so a test reads it as a total over the
    // list's life.
    mutable int counted = 0;
    // Positions start at 1, so Item(1) reads items_[0]. A position outside the list, 0 included,
    // makes at() throw std::out_of_range.
    Value Item(std::int32_t oneBased) const override { return items_.at(oneBased - 1); }
    void Add(Value item) override { items_.push_back(std::move(item)); }

  private:
    std::vector<Value> items_;
};

// The table has no alias, so its fields are qualified by the table name, as in T.A.
Ref<SqlRelation> T() {
    return SQL()->Table(u"T");
}

TEST(ClientObjectTest, ClientObjectsStandWhereverTheLibraryTakesThem) {
    ExpectCases({
        {"compared with a client element",
         [] { return T()->Field(u"A")->Eq(MakeRef<ClientElement>(u"GETDATE()")); },
         Renders("T.A = GETDATE()")},
        {"a foreign object answering at run time",
         [] { return T()->Field(u"A")->Eq(MakeRef<ForeignObject>(u"x + 1")); },
         Renders("T.A = x + 1")},
        {"a client condition in Where and And",
         [] {
             auto c = MakeRef<ClientCondition>(u"1 = 1");
             return T()->Where(c)->Where(T()->Field(u"A")->Eq(1)->And(c));
         },
         Renders("SELECT * FROM T WHERE 1 = 1 AND T.A = 1 AND 1 = 1")},
        {"a condition with empty text adds nothing, not even AND",
         [] {
             // The separator depends on whether the list already has text, not on whether the next
             // item will add some. The leading empty condition leaves the text empty, so T.A = 1
             // gets no AND before it; the trailing one comes after text, so its AND is written and
             // the result ends in "AND ".
             auto empty = MakeRef<ClientCondition>(u"");
             return T()->Where(empty)->Where(T()->Field(u"A")->Eq(1))->Where(empty);
         },
         Renders("SELECT * FROM T WHERE T.A = 1 AND ")},
        {"a client relation joined and united",
         [] {
             // The same relation is written bare after INNER JOIN but in parentheses as a side of
             // the UNION.
             auto r = MakeRef<ClientRelation>(u"dbo.f() r", u"r");
             return T()->Join(r)->On(T()->Field(u"A")->Eq(1))->Union(r);
         },
         Renders("(((T INNER JOIN dbo.f() r ON T.A = 1)) UNION (dbo.f() r))")},
        {"a client relation as an IN subquery",
         [] { return T()->Field(u"A")->In({MakeRef<ClientRelation>(u"(SELECT 1)", u"")}); },
         Renders("T.A IN (SELECT 1)")},
        {"a client collection as function arguments",
         [] {
             // A list given as the sole argument supplies the arguments themselves: its two items
             // become F(1, x).
             auto list = MakeRef<ClientList>();
             list->Add(1);
             list->Add(MakeRef<ClientElement>(u"x"));
             return SQL()->Func(u"F", list);
         },
         Renders("F(1, x)")},
        {"a client element's error passes unchanged",
         [] { return T()->Where(MakeRef<ClientCondition>(u"", true)); },
         Fails(1234, "client says no")},
        {"inside a function call too",
         [] { return SQL()->Func(u"F", MakeRef<ClientElement>(u"", true)); },
         Fails(1234, "client says no")},
        {"a field of a client relation is qualified by its name",
         [] {
             auto r = MakeRef<ClientRelation>(u"r", u"");
             return SqlUtils::NewRelationBase(r)->Field(u"A");
         },
         Renders("client_name.A")},
        {"a client relation's error is wrapped by the field",
         [] {
             // The alias error 4321 is replaced by number 5, and its description is kept at the
             // end of the new message, after the field name.
             auto r = MakeRef<ClientRelation>(u"r", u"", true);
             return SqlUtils::NewRelationBase(r)->Field(u"A");
         },
         Fails(5, "Error generating SQL near field name 'A': no alias today")},
    });
}

TEST(ClientObjectTest, AClientErrorKeepsItsNumberDescriptionAndSource) {
    // Built outside the try block: a failing condition must not raise until ToSql is called.
    auto query = T()->Where(MakeRef<ClientCondition>(u"", true));
    try {
        query->ToSql();
        FAIL() << "rendering should have raised";
    } catch (const KestrelError& error) {
        EXPECT_EQ(error.Number(), 1234);
        EXPECT_EQ(ToUtf8(error.Description()), "client says no");
        EXPECT_EQ(ToUtf8(error.Source()), "Client.Element");
    }
}

// A client element that counts how often it is asked for its text.
class CountingElement final : public SqlElement {
  public:
    // The text shows which request produced it: the first gives "x!", the second "x!!". A repeated
    // request within one rendering would thus change the SQL as well as the count.
    Text ToSql() override {
        ++asked;
        return u"x" + Text(static_cast<std::size_t>(asked), u'!');
    }
    int asked = 0;
};

TEST(ClientObjectTest, AClientIsAskedOnceARenderingHoweverOftenItAppears) {
    auto client = MakeRef<CountingElement>();
    auto list = MakeRef<ClientList>();
    list->Add(client);
    list->Add(client);
    auto twice = SQL()->Func(u"F", list);
    // The client's text is asked for once in a rendering, and the same text stands in every
    // place the client appears.
    auto shared = twice->Eq(client)->Or(twice->Eq(client));
    // The client stands in six places, two in each of the two F calls and one on the right of each
    // Eq, and all show the text of the first request. The list's count of 1 also shows that
    // building the function did not call Count.
    EXPECT_EQ(Sql(shared), "(F(x!, x!) = x! OR F(x!, x!) = x!)");
    EXPECT_EQ(client->asked, 1);
    EXPECT_EQ(list->counted, 1);
    // A new rendering keeps nothing from the last one, so the client is asked again and both
    // places show the second text.
    EXPECT_EQ(Sql(twice), "F(x!!, x!!)");
    EXPECT_EQ(client->asked, 2);
}

// A client whose text is the library's rendering of another element: its ToSql nests a rendering
// inside the one that asks it.
class Rendering final : public SqlElement {
  public:
    explicit Rendering(Ref<SqlElement> inner) : inner_(std::move(inner)) {}
    Text ToSql() override { return inner_->ToSql(); }

  private:
    Ref<SqlElement> inner_;
};

TEST(ClientObjectTest, AClientHasOneTextHoweverRenderingsNest) {
    // F(c2, G(c2), c2), G a client whose text renders G(c2) itself: c2 answers differently each
    // time it is asked, so it must be asked once in the statement, the nested rendering included.
    auto c2 = MakeRef<CountingElement>();
    auto g = MakeRef<Rendering>(As<SqlElement>(SQL()->Func(u"G", ValueArray{Value(c2)})));
    auto f = SQL()->Func(u"F", ValueArray{Value(c2), Value(g), Value(c2)});
    EXPECT_EQ(Sql(f), "F(x!, G(x!), x!)");
    EXPECT_EQ(c2->asked, 1);
    // Compiled, through the general writer from the start, alike.
    std::vector<Value> values;
    EXPECT_EQ(ToUtf8(SqlWriter::Compile(*As<SqlElement>(f), Placeholders::Numbered, values,
                                        SqlWriter::kLongestText, 0)),
              "F(x!!, G(x!!), x!!)");
    EXPECT_EQ(c2->asked, 2);
}

TEST(ClientObjectTest, AClientCollectionIsOneArgumentListOrOneItem) {
    auto list = MakeRef<ClientList>();
    list->Add(u"a");
    EXPECT_EQ(Utils::ToArgumentList(ValueArray{list}), list);
    // In does not spread a list: it stays one item, which is refused as a literal. ClientList
    // declares no TypeName of its own, so the name in the message is an inherited one.
    EXPECT_EQ(RaisedBy([&] { Sql(T()->Field(u"A")->In({list})); }).description,
              "v must be a value, not an object (got a 'Collection')");
}

}  // namespace
}  // namespace kestrel::testing
