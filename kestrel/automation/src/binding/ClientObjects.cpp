// The operations of a client's element, condition and relation: each call goes to the client's
// own object, with the library's objects passed as their COM objects and the results taken back
// as core objects (Nothing staying null).
#include "ClientObjects.h"

#include "ComError.h"
#include "ComText.h"
#include "IdentityMap.h"
#include "VariantConversion.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/SqlJoinBuilder.h"

namespace kestrel::automation {
namespace {

// Turns a failing HRESULT into an exception, so an operation below stops before it reads what the
// client returned. FAILED looks at the sign alone: S_FALSE, which is 1, passes as success.
void Check(HRESULT hr) {
    if (FAILED(hr)) {
        throw ErrorFromHresult(hr);
    }
}

// The COM interface of a core object to pass to a client's operation.
template <class ComInterface>
ComPtr<ComInterface> ComArgument(Object* object, REFIID iid) {
    ComPtr<ComInterface> pointer;
    // A null core object skips the query and leaves the pointer empty, so that Nothing reaches the
    // client as null. Only an object that is there and does not answer `iid` is a type mismatch.
    if (object != nullptr && FAILED(QueryComInterface(object, iid, pointer.PutVoid()))) {
        throw TypeMismatchError();
    }
    return pointer;
}

Text TextResult(const Bstr& text) {
    return FromBstr(text.Get());
}

Text ElementText(com::SqlElement& element) {
    Bstr text;
    Check(element.ToSql(text.Put()));
    return TextResult(text);
}

// The text of a client's object that the library knows by another of its interfaces.
template <class ComInterface>
Text ElementTextOf(const ComPtr<ComInterface>& object) {
    // ToSql belongs to SqlElement, so the client's object is asked for that interface at each
    // call. The word `template` is needed because the type of `object` depends on ComInterface;
    // without it the `<` would be read as less-than.
    ComPtr<com::SqlElement> element = object.template As<com::SqlElement>(com::IID_SqlElement);
    if (!element) {
        throw TypeMismatchError();
    }
    return ElementText(*element.Get());
}

}  // namespace

// Both pointers must belong to one client object, which is not checked here: the base keeps
// `unknown` for interface tests, while `element_` takes the calls. `element_` must not be empty,
// since ToSql dereferences it without a test.
ClientElement::ClientElement(ComPtr<IUnknown> unknown, ComPtr<com::SqlElement> element)
    : ClientAdapter(std::move(unknown)), element_(std::move(element)) {}

Text ClientElement::ToSql() {
    return ElementText(*element_.Get());
}

ClientCondition::ClientCondition(ComPtr<IUnknown> unknown, ComPtr<com::SqlCondition> condition)
    : ClientAdapter(std::move(unknown)), condition_(std::move(condition)) {}

Text ClientCondition::ToSql() {
    return ElementTextOf(condition_);
}

// Returns whatever condition the client's own And produces; nothing is combined on this side. A
// null `other` is passed on for the client to judge.
Ref<kestrel::SqlCondition> ClientCondition::And(Ref<kestrel::SqlCondition> other) {
    ComPtr<com::SqlCondition> argument =
        ComArgument<com::SqlCondition>(other.get(), com::IID_SqlCondition);
    ComPtr<com::SqlCondition> returned;
    // `argument` keeps the COM object referenced until the client returns. Check comes before
    // CoreOf so that `returned` is read only after a success.
    Check(condition_->And(argument.Get(), returned.Put()));
    return CoreOf<kestrel::SqlCondition>(returned.Get());
}

Ref<kestrel::SqlCondition> ClientCondition::Or(Ref<kestrel::SqlCondition> other) {
    ComPtr<com::SqlCondition> argument =
        ComArgument<com::SqlCondition>(other.get(), com::IID_SqlCondition);
    ComPtr<com::SqlCondition> returned;
    Check(condition_->Or(argument.Get(), returned.Put()));
    return CoreOf<kestrel::SqlCondition>(returned.Get());
}

ClientRelation::ClientRelation(ComPtr<IUnknown> unknown, ComPtr<com::SqlRelation> relation)
    : ClientAdapter(std::move(unknown)), relation_(std::move(relation)) {}

Text ClientRelation::ToSql() {
    return ElementTextOf(relation_);
}

Ref<kestrel::SqlRelation> ClientRelation::Where(Ref<kestrel::SqlCondition> condition) {
    ComPtr<com::SqlCondition> argument =
        ComArgument<com::SqlCondition>(condition.get(), com::IID_SqlCondition);
    ComPtr<com::SqlRelation> returned;
    Check(relation_->Where(argument.Get(), returned.Put()));
    return CoreOf<kestrel::SqlRelation>(returned.Get());
}

Ref<kestrel::SqlRelation> ClientRelation::Select(ValueArray fields) {
    ScopedVariant list;
    // The conversion has to leave an array in the variant: V_ARRAY below reads that member of the
    // union without looking at the variant's type.
    VariantFromValue(Value(std::move(fields)), list.Put());
    // The client receives the array by reference and may hand back another in its place; the
    // variant owns whichever it holds at the end.
    SAFEARRAY*& array = V_ARRAY(list.Get());
    ComPtr<com::SqlRelation> returned;
    // The address is that of the variant's own field. With a local copy of the pointer, a
    // replacement made by the client would be lost and the variant would still hold the old array.
    Check(relation_->Select(&array, returned.Put()));
    return CoreOf<kestrel::SqlRelation>(returned.Get());
}

Ref<kestrel::SqlJoinBuilder> ClientRelation::Join(Ref<kestrel::SqlRelation> right,
                                                  std::int32_t joinType) {
    ComPtr<com::SqlRelation> argument =
        ComArgument<com::SqlRelation>(right.get(), com::IID_SqlRelation);
    // The number is not compared with the known join types here. The local exists because the
    // client's method takes the type by pointer, and a change the client makes to it is dropped.
    auto type = static_cast<com::SqlJoinTypes>(joinType);
    ComPtr<com::SqlJoinBuilder> returned;
    Check(relation_->Join(argument.Get(), &type, returned.Put()));
    return CoreOf<kestrel::SqlJoinBuilder>(returned.Get());
}

// Asks the client each time and keeps no copy, so an alias that changes in the client's object
// shows at the next call.
Text ClientRelation::Alias() {
    Bstr text;
    Check(relation_->get_Alias(text.Put()));
    return TextResult(text);
}

Text ClientRelation::Name() {
    Bstr text;
    Check(relation_->get_Name(text.Put()));
    return TextResult(text);
}

Ref<kestrel::SqlField> ClientRelation::Field(std::u16string_view name) {
    // A view has neither the length prefix of a BSTR nor a sure terminator, so a BSTR is built and
    // kept in `text` until the client has returned.
    Bstr text = Bstr::Take(ToBstr(name));
    ComPtr<com::SqlField> returned;
    Check(relation_->Field(text.Get(), returned.Put()));
    return CoreOf<kestrel::SqlField>(returned.Get());
}

Ref<kestrel::SqlRelation> ClientRelation::As(std::u16string_view alias) {
    Bstr text = Bstr::Take(ToBstr(alias));
    ComPtr<com::SqlRelation> returned;
    Check(relation_->As(text.Get(), returned.Put()));
    return CoreOf<kestrel::SqlRelation>(returned.Get());
}

Ref<kestrel::SqlRelation> ClientRelation::Union(Ref<kestrel::SqlRelation> other) {
    ComPtr<com::SqlRelation> argument =
        ComArgument<com::SqlRelation>(other.get(), com::IID_SqlRelation);
    ComPtr<com::SqlRelation> returned;
    Check(relation_->Union(argument.Get(), returned.Put()));
    return CoreOf<kestrel::SqlRelation>(returned.Get());
}

// Differs from Union just in the client's method it calls; how duplicate rows are treated is left
// to that object.
Ref<kestrel::SqlRelation> ClientRelation::UnionAll(Ref<kestrel::SqlRelation> other) {
    ComPtr<com::SqlRelation> argument =
        ComArgument<com::SqlRelation>(other.get(), com::IID_SqlRelation);
    ComPtr<com::SqlRelation> returned;
    Check(relation_->UnionAll(argument.Get(), returned.Put()));
    return CoreOf<kestrel::SqlRelation>(returned.Get());
}

}  // namespace kestrel::automation
