#pragma once

#include <windows.h>

#include <oaidl.h>

#include <memory>

#include "ComHandles.h"
#include "KestrelInterfaces.h"
#include "kestrel/model/Object.h"
#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/model/ValueList.h"

namespace kestrel::automation {

// A client's own COM object inside the library. The interface test asks the object itself
// (QueryInterface) which of the library's interfaces it answers; its failures pass through
// with the client's own number, description and source.
class ForeignObject : public virtual Object {
  public:
    explicit ForeignObject(IUnknown* unknown);

    IUnknown* Unknown() const { return unknown_.Get(); }

    // The name of the client's class from its type information; "Collection" for a collection.
    Text TypeName() const override;

    std::shared_ptr<kestrel::SqlElement> AsElement() override;
    std::shared_ptr<kestrel::SqlCondition> AsCondition() override;
    std::shared_ptr<kestrel::SqlField> AsField() override { return nullptr; }
    std::shared_ptr<kestrel::SqlRelation> AsRelation() override;
    std::shared_ptr<kestrel::SqlJoinBuilder> AsJoinBuilder() override { return nullptr; }
    std::shared_ptr<ValueList> AsValueList() override;

  protected:
    // The client's interface `iid`, or empty.
    template <class Interface>
    ComPtr<Interface> Query(REFIID iid) const {
        return unknown_.As<Interface>(iid);
    }

  private:
    ComPtr<IUnknown> unknown_;
};

class ClientElement final : public ForeignObject, public kestrel::SqlElement {
  public:
    ClientElement(IUnknown* unknown, ComPtr<com::SqlElement> element);
    Text ToSql() override;

  private:
    ComPtr<com::SqlElement> element_;
};

class ClientCondition final : public ForeignObject, public kestrel::SqlCondition {
  public:
    ClientCondition(IUnknown* unknown, ComPtr<com::SqlCondition> condition);
    std::shared_ptr<kestrel::SqlCondition> And(
        std::shared_ptr<kestrel::SqlCondition> other) override;
    std::shared_ptr<kestrel::SqlCondition> Or(
        std::shared_ptr<kestrel::SqlCondition> other) override;

  private:
    ComPtr<com::SqlCondition> condition_;
};

class ClientRelation final : public ForeignObject, public kestrel::SqlRelation {
  public:
    ClientRelation(IUnknown* unknown, ComPtr<com::SqlRelation> relation);
    std::shared_ptr<kestrel::SqlRelation> Where(
        std::shared_ptr<kestrel::SqlCondition> condition) override;
    std::shared_ptr<kestrel::SqlRelation> Select(ValueArray fields) override;
    std::shared_ptr<kestrel::SqlJoinBuilder> Join(std::shared_ptr<kestrel::SqlRelation> right,
                                                  std::int32_t joinType) override;
    Text Alias() override;
    Text Name() override;
    std::shared_ptr<kestrel::SqlField> Field(Text name) override;
    std::shared_ptr<kestrel::SqlRelation> As(Text alias) override;
    std::shared_ptr<kestrel::SqlRelation> Union(
        std::shared_ptr<kestrel::SqlRelation> other) override;
    std::shared_ptr<kestrel::SqlRelation> UnionAll(
        std::shared_ptr<kestrel::SqlRelation> other) override;

  private:
    ComPtr<com::SqlRelation> relation_;
};

// A client's collection (the platform's _Collection) used as a ValueList: reads and additions
// go to the client's object itself, so items it gains later show in later renderings.
class ClientCollection final : public ForeignObject, public ValueList {
  public:
    ClientCollection(IUnknown* unknown, ComPtr<IDispatch> collection);
    Text TypeName() const override { return u"Collection"; }
    std::int32_t Count() const override;
    Value Item(std::int32_t oneBased) const override;
    void Add(Value item) override;

  private:
    ComPtr<IDispatch> collection_;
};

// The interface identifier of the platform's collection class.
extern const IID IID_PlatformCollection;

}  // namespace kestrel::automation
