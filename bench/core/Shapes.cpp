#include "bench/core/Shapes.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace kestrel::bench {

namespace {

// The tree as an element: the earlier core asked for the interface, this one converts.
template <class T>
Element ElementOf(const T& tree) {
    if constexpr (requires { tree->AsElement(); }) {
        return tree->AsElement();
    } else {
        return tree;
    }
}

}  // namespace

Element TypicalStatement() {
    const auto SQL = Singletons().SQL();
    auto o = SQL->Table(u"Orders")->As(u"o");
    auto c = SQL->Table(u"Customers")->As(u"c");
    auto joined = o->Join(c, LeftJoin)->On(o->Field(u"CustomerId")->Eq(c->Field(u"Id")));
    auto query = joined->Select({o->Field(u"Id"), c->Field(u"Name")});
    query = query->Where(
        c->Field(u"Country")->Eq(u"NL")->And(o->Field(u"Status")->In({u"open", u"held"})));
    return ElementOf(query);
}

#ifdef KESTREL_BENCH_VOCABULARY
Element OrderedStatement() {
    const auto SQL = Singletons().SQL();
    auto o = SQL->Table(u"Orders")->As(u"o");
    auto c = SQL->Table(u"Customers")->As(u"c");
    auto joined = o->Join(c, LeftJoin)->On(o->Field(u"CustomerId")->Eq(c->Field(u"Id")));
    auto query = joined->Select({o->Field(u"Id"), c->Field(u"Name")});
    query->Where(c->Field(u"Country")->Eq(u"NL")->And(o->Field(u"Status")->In({u"open", u"held"})));
    query->GroupBy({o->Field(u"Id"), c->Field(u"Name")});
    query->OrderBy({c->Field(u"Name")->Desc(), o->Field(u"Id")});
    return ElementOf(query);
}

std::size_t Compiled(const Element& tree) {
    const auto statement = Singletons().SQL()->Compile(tree, Placeholders::Positional);
    return statement->Text().size() + statement->Values().size();
}
#endif

Element AndChain(int links) {
    auto a = Singletons().SQL()->Table(u"T")->Field(u"A")->Eq(1);
    auto chain = a;
    for (int i = 1; i < links; ++i) {
        chain = chain->And(a);
    }
    return ElementOf(chain);
}

Element FreshAndChain(int links) {
    auto t = Singletons().SQL()->Table(u"T");
    auto chain = t->Field(u"A")->Eq(0);
    for (int i = 1; i < links; ++i) {
        chain = chain->And(t->Field(u"A")->Eq(i));
    }
    return ElementOf(chain);
}

Element NestedDerivedTables(int depth) {
    auto query = Singletons().SQL()->Table(u"T");
    for (int i = 0; i < depth; ++i) {
        query = query->Select({u"*"})->As(u"q");
    }
    return ElementOf(query);
}

Element InList(int count) {
    // The vector an array keeps its elements in, so that it takes them as they are.
    std::remove_cvref_t<decltype(std::declval<const ValueArray&>().Elements())> values;
    values.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        values.emplace_back(i);
    }
    auto field = Singletons().SQL()->Table(u"T")->Field(u"A");
    return ElementOf(field->In(ValueArray(std::move(values))));
}

Element SelfOred(int times) {
    auto condition = Singletons().SQL()->Table(u"T")->Field(u"A")->Eq(1);
    for (int i = 0; i < times; ++i) {
        condition = condition->Or(condition);
    }
    return ElementOf(condition);
}

#if defined(KESTREL_BENCH_VOCABULARY)
Element UnicodeListed(int characters, int times) {
    const auto SQL = Singletons().SQL();
    const Value literal =
        Value::FromObject(SQL->Unicode(Text(static_cast<std::size_t>(characters), u'u')));
    return SQL->Table(u"T")->Field(u"A")->InArray(
        Value(ValueArray(std::vector(static_cast<std::size_t>(times), literal))));
}

namespace {

class LongText final : public SqlElement {
  public:
    explicit LongText(int characters) : text_(static_cast<std::size_t>(characters), u'c') {}
    Text ToSql() override { return text_; }

  private:
    Text text_;
};

}  // namespace

Element ClientTextListed(int characters, int times) {
    const Value client = Value::FromObject(MakeRef<LongText>(characters));
    return Singletons().SQL()->Table(u"T")->Field(u"A")->In(
        ValueArray(std::vector(static_cast<std::size_t>(times), client)));
}
#endif

}  // namespace kestrel::bench
