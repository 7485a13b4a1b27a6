#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "kestrel/KestrelCore.h"

namespace kestrel::fuzz {

// What every client element of the interface I does: its text, then the text of an element it
// wraps (which may be one of the library's), or its own error. A C++ class implements one
// interface, so each kind of client element derives from its own instance of this.
template <class I>
class ClientText : public I {
  public:
    ClientText(Text text, std::optional<std::int32_t> error, Ref<SqlElement> inner)
        : text_(std::move(text)), error_(error), inner_(std::move(inner)) {}
    Text ToSql() override {
        if (error_) {
            throw KestrelError(*error_, u"client says no", u"Client");
        }
        return inner_ ? text_ + inner_->ToSql() : text_;
    }

  private:
    Text text_;
    std::optional<std::int32_t> error_;
    Ref<SqlElement> inner_;
};

class ClientElement final : public ClientText<SqlElement> {
  public:
    using ClientText::ClientText;
    Text TypeName() const override { return u"ClientElement"; }
};

// A client's condition; combining it is the client's business, and this one declines.
class ClientCondition final : public ClientText<SqlCondition> {
  public:
    using ClientText::ClientText;
    Text TypeName() const override { return u"ClientCondition"; }
    Ref<SqlCondition> And(Ref<SqlCondition>) override { return nullptr; }
    Ref<SqlCondition> Or(Ref<SqlCondition>) override { return nullptr; }
};

// A client's relation: a source with a name and an alias, either of which it may refuse. Its
// own relation operations decline; the library's shared ones serve it instead.
class ClientRelation final : public ClientText<SqlRelation> {
  public:
    ClientRelation(Text text, Text alias, bool refuses)
        : ClientText(std::move(text), std::nullopt, nullptr),
          alias_(std::move(alias)),
          refuses_(refuses) {}
    Text TypeName() const override { return u"ClientRelation"; }
    Text Alias() override {
        if (refuses_) {
            throw KestrelError(4321, u"no alias today", u"Client");
        }
        return alias_;
    }
    Text Name() override {
        if (refuses_) {
            throw KestrelError(4322, u"no name either", u"Client");
        }
        return u"client_name";
    }
    Ref<SqlRelation> Where(Ref<SqlCondition>) override { return nullptr; }
    Ref<SqlRelation> Select(ValueArray) override { return nullptr; }
    Ref<SqlJoinBuilder> Join(Ref<SqlRelation>, std::int32_t) override { return nullptr; }
    Ref<SqlField> Field(std::u16string_view) override { return nullptr; }
    Ref<SqlRelation> As(std::u16string_view) override { return nullptr; }
    Ref<SqlRelation> Union(Ref<SqlRelation>) override { return nullptr; }
    Ref<SqlRelation> UnionAll(Ref<SqlRelation>) override { return nullptr; }

  private:
    Text alias_;
    bool refuses_;
};

// Says at run time, through another object, that it is an element, as an adapter of a foreign
// object does: nothing in its C++ type says so.
class ForeignElement final : public Object {
  public:
    explicit ForeignElement(Ref<ClientElement> inner) : inner_(std::move(inner)) {}
    Text TypeName() const override { return u"Foreign"; }
    Ref<Object> Adapt(Interface which) override {
        return which == Interface::Element ? Ref<Object>(inner_) : nullptr;
    }

  private:
    Ref<ClientElement> inner_;
};

// An object that answers none of the library's interfaces.
class Widget final : public Object {
  public:
    Text TypeName() const override { return u"Widget"; }
};

// A client's own collection, not the library's.
class ClientList final : public ValueList {
  public:
    std::int32_t Count() const override { return static_cast<std::int32_t>(items_.size()); }
    Value Item(std::int32_t oneBased) const override {
        return items_.at(static_cast<std::size_t>(oneBased - 1));
    }
    void Add(Value item) override { items_.push_back(std::move(item)); }
    void Clear() { items_.clear(); }

  private:
    ValueVector items_;
};

}  // namespace kestrel::fuzz
