#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "kestrel/KestrelCore.h"

namespace kestrel::fuzz {

// A client's own element: its text, then the text of an element it wraps (which may be one of
// the library's), or its own error.
class ClientElement : public SqlElement {
  public:
    ClientElement(Text text, std::optional<std::int32_t> error, std::shared_ptr<SqlElement> inner)
        : text_(std::move(text)), error_(error), inner_(std::move(inner)) {}
    Text TypeName() const override { return u"ClientElement"; }
    Text ToSql() override {
        if (error_) {
            throw KestrelError(*error_, u"client says no", u"Client");
        }
        return inner_ ? text_ + inner_->ToSql() : text_;
    }
    const std::shared_ptr<SqlElement>& Inner() const { return inner_; }

  private:
    Text text_;
    std::optional<std::int32_t> error_;
    std::shared_ptr<SqlElement> inner_;
};

// A client's condition; combining it is the client's business, and this one declines.
class ClientCondition final : public ClientElement, public SqlCondition {
  public:
    using ClientElement::ClientElement;
    Text TypeName() const override { return u"ClientCondition"; }
    std::shared_ptr<SqlCondition> And(std::shared_ptr<SqlCondition>) override { return nullptr; }
    std::shared_ptr<SqlCondition> Or(std::shared_ptr<SqlCondition>) override { return nullptr; }
};

// A client's relation: a source with a name and an alias, either of which it may refuse.
class ClientRelation final : public ClientElement, public SqlRelation {
  public:
    ClientRelation(Text text, Text alias, bool refuses)
        : ClientElement(std::move(text), std::nullopt, nullptr),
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
    std::shared_ptr<SqlRelation> Where(std::shared_ptr<SqlCondition>) override { return nullptr; }
    std::shared_ptr<SqlRelation> Select(ValueArray) override { return nullptr; }
    std::shared_ptr<SqlJoinBuilder> Join(std::shared_ptr<SqlRelation>, std::int32_t) override {
        return nullptr;
    }
    std::shared_ptr<SqlField> Field(Text) override { return nullptr; }
    std::shared_ptr<SqlRelation> As(Text) override { return nullptr; }
    std::shared_ptr<SqlRelation> Union(std::shared_ptr<SqlRelation>) override { return nullptr; }
    std::shared_ptr<SqlRelation> UnionAll(std::shared_ptr<SqlRelation>) override { return nullptr; }

  private:
    Text alias_;
    bool refuses_;
};

// Says at run time, through another object, that it is an element, as an adapter of a foreign
// object does: nothing in its C++ type says so.
class ForeignElement final : public Object {
  public:
    explicit ForeignElement(std::shared_ptr<ClientElement> inner) : inner_(std::move(inner)) {}
    Text TypeName() const override { return u"Foreign"; }
    std::shared_ptr<SqlElement> AsElement() override { return inner_; }
    const std::shared_ptr<ClientElement>& Inner() const { return inner_; }

  private:
    std::shared_ptr<ClientElement> inner_;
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
    std::vector<Value> items_;
};

}  // namespace kestrel::fuzz
