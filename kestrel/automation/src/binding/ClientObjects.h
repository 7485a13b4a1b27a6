#pragma once

#include <windows.h>

#include <oaidl.h>

#include <cstdint>
#include <string_view>
#include <utility>

#include "ComHandles.h"
#include "KestrelInterfaces.h"
#include "kestrel/model/Object.h"
#include "kestrel/model/Ref.h"
#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/model/ValueList.h"

namespace kestrel::automation {

// A client's own COM object inside the library, as the core interface `Base`. The interface test
// asks the client's object itself (QueryInterface) which of the library's interfaces it answers,
// whichever adapter is asked; the client's failures pass through with the client's own number,
// description and source. The adapter keeps the client's pointer as its automation peer, so
// that the object goes back to clients as the client's own.
template <class Base>
class ClientAdapter : public Base {
  public:
    // The name of the client's class from its type information; "Collection" for a collection.
    Text TypeName() const override;
    // This adapter itself when it is already the interface asked for, a new adapter when the
    // client's object answers it otherwise, null when it does not.
    Ref<Object> Adapt(Interface which) override;

  protected:
    explicit ClientAdapter(ComPtr<IUnknown> unknown);

    // The client's interface `iid`, or empty.
    template <class ComInterface>
    ComPtr<ComInterface> Query(REFIID iid) const {
        return unknown_.As<ComInterface>(iid);
    }

  private:
    ComPtr<IUnknown> unknown_;
};

extern template class ClientAdapter<Object>;
extern template class ClientAdapter<kestrel::SqlElement>;
extern template class ClientAdapter<kestrel::SqlCondition>;
extern template class ClientAdapter<kestrel::SqlRelation>;
extern template class ClientAdapter<ValueList>;

// A client's object as it arrives, before anything asks what it is.
class ForeignObject final : public ClientAdapter<Object> {
  public:
    explicit ForeignObject(ComPtr<IUnknown> unknown) : ClientAdapter(std::move(unknown)) {}
};

class ClientElement final : public ClientAdapter<kestrel::SqlElement> {
  public:
    ClientElement(ComPtr<IUnknown> unknown, ComPtr<com::SqlElement> element);
    Text ToSql() override;

  private:
    ComPtr<com::SqlElement> element_;
};

// A condition's text is its element's: TypeMismatchError when the client's object is no element.
class ClientCondition final : public ClientAdapter<kestrel::SqlCondition> {
  public:
    ClientCondition(ComPtr<IUnknown> unknown, ComPtr<com::SqlCondition> condition);
    Text ToSql() override;
    Ref<kestrel::SqlCondition> And(Ref<kestrel::SqlCondition> other) override;
    Ref<kestrel::SqlCondition> Or(Ref<kestrel::SqlCondition> other) override;

  private:
    ComPtr<com::SqlCondition> condition_;
};

// A relation's text is its element's, as for a condition.
class ClientRelation final : public ClientAdapter<kestrel::SqlRelation> {
  public:
    ClientRelation(ComPtr<IUnknown> unknown, ComPtr<com::SqlRelation> relation);
    Text ToSql() override;
    Ref<kestrel::SqlRelation> Where(Ref<kestrel::SqlCondition> condition) override;
    Ref<kestrel::SqlRelation> Select(ValueArray fields) override;
    Ref<kestrel::SqlJoinBuilder> Join(Ref<kestrel::SqlRelation> right,
                                      std::int32_t joinType) override;
    Text Alias() override;
    Text Name() override;
    Ref<kestrel::SqlField> Field(std::u16string_view name) override;
    Ref<kestrel::SqlRelation> As(std::u16string_view alias) override;
    Ref<kestrel::SqlRelation> Union(Ref<kestrel::SqlRelation> other) override;
    Ref<kestrel::SqlRelation> UnionAll(Ref<kestrel::SqlRelation> other) override;

  private:
    ComPtr<com::SqlRelation> relation_;
};

// A client's collection (the platform's _Collection) used as a ValueList: reads and additions
// go to the client's object itself, so items it gains later show in later renderings.
class ClientCollection final : public ClientAdapter<ValueList> {
  public:
    ClientCollection(ComPtr<IUnknown> unknown, ComPtr<IDispatch> collection);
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
