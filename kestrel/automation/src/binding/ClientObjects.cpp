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

void Check(HRESULT hr) {
    if (FAILED(hr)) {
        throw ErrorFromHresult(hr);
    }
}

// The COM interface of a core object to pass to a client's operation.
template <class Interface>
ComPtr<Interface> ComArgument(const std::shared_ptr<Object>& object, REFIID iid) {
    ComPtr<Interface> pointer;
    if (object != nullptr && FAILED(QueryComInterface(object, iid, pointer.PutVoid()))) {
        throw TypeMismatchError();
    }
    return pointer;
}

// What a client's call returned, as the core interface its declaration promises; Nothing
// stays null.
template <class Core, class Interface>
std::shared_ptr<Core> Returned(const ComPtr<Interface>& returned,
                               std::shared_ptr<Core> (Object::*as)()) {
    std::shared_ptr<Object> core = CoreObjectOf(returned.Get());
    if (core == nullptr) {
        return nullptr;
    }
    std::shared_ptr<Core> typed = ((*core).*as)();
    if (typed == nullptr) {
        throw TypeMismatchError();
    }
    return typed;
}

Text TextResult(const Bstr& text) {
    return FromBstr(text.Get());
}

}  // namespace

// {A4C46780-499F-101B-BB78-00AA00383CBB}
const IID IID_PlatformCollection = {
    0xa4c46780, 0x499f, 0x101b, {0xbb, 0x78, 0x00, 0xaa, 0x00, 0x38, 0x3c, 0xbb}};

ForeignObject::ForeignObject(IUnknown* unknown) : unknown_(ComPtr<IUnknown>::Share(unknown)) {}

Text ForeignObject::TypeName() const {
    if (Query<IUnknown>(IID_PlatformCollection)) {
        return u"Collection";
    }
    ComPtr<IDispatch> dispatch = Query<IDispatch>(IID_IDispatch);
    if (!dispatch) {
        return u"Unknown";
    }
    ComPtr<ITypeInfo> info;
    Bstr name;
    if (SUCCEEDED(dispatch->GetTypeInfo(0, 0, info.Put())) && info &&
        SUCCEEDED(info->GetDocumentation(MEMBERID_NIL, name.Put(), nullptr, nullptr, nullptr)) &&
        name.Get() != nullptr) {
        return FromBstr(name.Get());
    }
    return u"Object";
}

std::shared_ptr<kestrel::SqlElement> ForeignObject::AsElement() {
    ComPtr<com::SqlElement> element = Query<com::SqlElement>(com::IID_SqlElement);
    return element ? std::make_shared<ClientElement>(Unknown(), std::move(element)) : nullptr;
}

std::shared_ptr<kestrel::SqlCondition> ForeignObject::AsCondition() {
    ComPtr<com::SqlCondition> condition = Query<com::SqlCondition>(com::IID_SqlCondition);
    return condition ? std::make_shared<ClientCondition>(Unknown(), std::move(condition)) : nullptr;
}

std::shared_ptr<kestrel::SqlRelation> ForeignObject::AsRelation() {
    ComPtr<com::SqlRelation> relation = Query<com::SqlRelation>(com::IID_SqlRelation);
    return relation ? std::make_shared<ClientRelation>(Unknown(), std::move(relation)) : nullptr;
}

std::shared_ptr<ValueList> ForeignObject::AsValueList() {
    ComPtr<IDispatch> collection =
        Query<IUnknown>(IID_PlatformCollection).As<IDispatch>(IID_IDispatch);
    return collection ? std::make_shared<ClientCollection>(Unknown(), std::move(collection))
                      : nullptr;
}

ClientElement::ClientElement(IUnknown* unknown, ComPtr<com::SqlElement> element)
    : ForeignObject(unknown), element_(std::move(element)) {}

Text ClientElement::ToSql() {
    Bstr text;
    Check(element_->ToSql(text.Put()));
    return TextResult(text);
}

ClientCondition::ClientCondition(IUnknown* unknown, ComPtr<com::SqlCondition> condition)
    : ForeignObject(unknown), condition_(std::move(condition)) {}

std::shared_ptr<kestrel::SqlCondition> ClientCondition::And(
    std::shared_ptr<kestrel::SqlCondition> other) {
    ComPtr<com::SqlCondition> argument =
        ComArgument<com::SqlCondition>(other, com::IID_SqlCondition);
    ComPtr<com::SqlCondition> returned;
    Check(condition_->And(argument.Get(), returned.Put()));
    return Returned(returned, &Object::AsCondition);
}

std::shared_ptr<kestrel::SqlCondition> ClientCondition::Or(
    std::shared_ptr<kestrel::SqlCondition> other) {
    ComPtr<com::SqlCondition> argument =
        ComArgument<com::SqlCondition>(other, com::IID_SqlCondition);
    ComPtr<com::SqlCondition> returned;
    Check(condition_->Or(argument.Get(), returned.Put()));
    return Returned(returned, &Object::AsCondition);
}

ClientRelation::ClientRelation(IUnknown* unknown, ComPtr<com::SqlRelation> relation)
    : ForeignObject(unknown), relation_(std::move(relation)) {}

std::shared_ptr<kestrel::SqlRelation> ClientRelation::Where(
    std::shared_ptr<kestrel::SqlCondition> condition) {
    ComPtr<com::SqlCondition> argument =
        ComArgument<com::SqlCondition>(condition, com::IID_SqlCondition);
    ComPtr<com::SqlRelation> returned;
    Check(relation_->Where(argument.Get(), returned.Put()));
    return Returned(returned, &Object::AsRelation);
}

std::shared_ptr<kestrel::SqlRelation> ClientRelation::Select(ValueArray fields) {
    VARIANT list;
    VariantFromValue(Value(std::move(fields)), &list);
    SAFEARRAY* array = V_ARRAY(&list);
    ComPtr<com::SqlRelation> returned;
    HRESULT hr = relation_->Select(&array, returned.Put());
    V_ARRAY(&list) = array;
    VariantClear(&list);
    Check(hr);
    return Returned(returned, &Object::AsRelation);
}

std::shared_ptr<kestrel::SqlJoinBuilder> ClientRelation::Join(
    std::shared_ptr<kestrel::SqlRelation> right, std::int32_t joinType) {
    ComPtr<com::SqlRelation> argument = ComArgument<com::SqlRelation>(right, com::IID_SqlRelation);
    auto type = static_cast<com::SqlJoinTypes>(joinType);
    ComPtr<com::SqlJoinBuilder> returned;
    Check(relation_->Join(argument.Get(), &type, returned.Put()));
    return Returned(returned, &Object::AsJoinBuilder);
}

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

std::shared_ptr<kestrel::SqlField> ClientRelation::Field(Text name) {
    Bstr text = Bstr::Take(ToBstr(name));
    ComPtr<com::SqlField> returned;
    Check(relation_->Field(text.Get(), returned.Put()));
    return Returned(returned, &Object::AsField);
}

std::shared_ptr<kestrel::SqlRelation> ClientRelation::As(Text alias) {
    Bstr text = Bstr::Take(ToBstr(alias));
    ComPtr<com::SqlRelation> returned;
    Check(relation_->As(text.Get(), returned.Put()));
    return Returned(returned, &Object::AsRelation);
}

std::shared_ptr<kestrel::SqlRelation> ClientRelation::Union(
    std::shared_ptr<kestrel::SqlRelation> other) {
    ComPtr<com::SqlRelation> argument = ComArgument<com::SqlRelation>(other, com::IID_SqlRelation);
    ComPtr<com::SqlRelation> returned;
    Check(relation_->Union(argument.Get(), returned.Put()));
    return Returned(returned, &Object::AsRelation);
}

std::shared_ptr<kestrel::SqlRelation> ClientRelation::UnionAll(
    std::shared_ptr<kestrel::SqlRelation> other) {
    ComPtr<com::SqlRelation> argument = ComArgument<com::SqlRelation>(other, com::IID_SqlRelation);
    ComPtr<com::SqlRelation> returned;
    Check(relation_->UnionAll(argument.Get(), returned.Put()));
    return Returned(returned, &Object::AsRelation);
}

}  // namespace kestrel::automation
