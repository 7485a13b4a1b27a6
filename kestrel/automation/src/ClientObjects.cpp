/*
 * Lets the core work with COM objects that a client implements, by wrapping them in adapters that
 * answer the core's interfaces. A ForeignObject holds one reference to the client's object, and
 * each As method queries for a COM interface and returns a new adapter owning that pointer too, or
 * null when the object lacks it. An adapter method turns its core arguments into COM pointers or
 * strings, makes the call, frees those arguments, and then checks the HRESULT. Failures leave as
 * exceptions, and returned pointers are converted back into core objects.
 */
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

// Because this throws, callers free their temporary arguments before they call it.
void Check(HRESULT hr) {
    if (FAILED(hr)) {
        throw ErrorFromHresult(hr);
    }
}

// The COM interface of a core object to pass to a client's operation.
template <class Interface>
Interface* ComArgument(const std::shared_ptr<Object>& object, REFIID iid) {
    // Stays null for a null object, so Nothing reaches the client as a null pointer. Otherwise the
    // pointer carries a reference that the caller must release.
    Interface* pointer = nullptr;
    if (object != nullptr &&
        FAILED(QueryComInterface(object, iid, reinterpret_cast<void**>(&pointer)))) {
        throw TypeMismatchError();
    }
    return pointer;
}

// Releases what a client's call handed back once it is adapted.
template <class Interface>
std::shared_ptr<Object> Adopt(Interface* returned) {
    // The conversion runs while the returned reference still keeps the object alive; releasing
    // first could destroy it.
    std::shared_ptr<Object> core = CoreObjectOf(returned);
    if (returned != nullptr) {
        returned->Release();
    }
    return core;
}

// What a client's call returned, as the core interface its declaration promises; Nothing
// stays null.
template <class Core, class Interface>
std::shared_ptr<Core> Returned(Interface* returned, std::shared_ptr<Core> (Object::*as)()) {
    std::shared_ptr<Object> core = Adopt(returned);
    if (core == nullptr) {
        return nullptr;
    }
    // `as` is one of Object's conversion members, such as &Object::AsRelation. It answers null for
    // an object of another kind, which becomes a type mismatch here, unlike the null above that
    // stands for Nothing.
    std::shared_ptr<Core> typed = ((*core).*as)();
    if (typed == nullptr) {
        throw TypeMismatchError();
    }
    return typed;
}

void ReleaseIfSet(IUnknown* pointer) {
    if (pointer != nullptr) {
        pointer->Release();
    }
}

}  // namespace

// {A4C46780-499F-101B-BB78-00AA00383CBB}
const IID IID_PlatformCollection = {
    0xa4c46780, 0x499f, 0x101b, {0xbb, 0x78, 0x00, 0xaa, 0x00, 0x38, 0x3c, 0xbb}};

// The pointer must not be null. Each adapter made from this object passes through here as well, so
// each holds a reference of its own and may outlive the object that created it.
ForeignObject::ForeignObject(IUnknown* unknown) : unknown_(unknown) {
    unknown_->AddRef();
}

ForeignObject::~ForeignObject() {
    unknown_->Release();
}

// A non-null result carries a reference for the caller. It points to the interface that was asked
// for, only typed as IUnknown, which is why callers may static_cast it to that interface.
IUnknown* ForeignObject::Query(REFIID iid) const {
    IUnknown* pointer = nullptr;
    if (FAILED(unknown_->QueryInterface(iid, reinterpret_cast<void**>(&pointer)))) {
        return nullptr;
    }
    return pointer;
}

// The collection test comes first and wins over type information. An object without IDispatch is
// "Unknown", one with IDispatch but no readable type name stays "Object", and otherwise the name
// comes from its type information.
Text ForeignObject::TypeName() const {
    if (IUnknown* collection = Query(IID_PlatformCollection)) {
        collection->Release();
        return u"Collection";
    }
    Text name = u"Object";
    auto* dispatch = static_cast<IDispatch*>(Query(IID_IDispatch));
    if (dispatch == nullptr) {
        return u"Unknown";
    }
    ITypeInfo* info = nullptr;
    if (SUCCEEDED(dispatch->GetTypeInfo(0, 0, &info)) && info != nullptr) {
        BSTR text = nullptr;
        // MEMBERID_NIL asks for the name of the type itself instead of one of its members.
        if (SUCCEEDED(info->GetDocumentation(MEMBERID_NIL, &text, nullptr, nullptr, nullptr)) &&
            text != nullptr) {
            name = FromBstr(text);
        }
        SysFreeString(text);
        info->Release();
    }
    dispatch->Release();
    return name;
}

// The reference gained by Query passes to the adapter, whose destructor releases it. Two calls
// give two separate adapters over the same client object.
std::shared_ptr<kestrel::SqlElement> ForeignObject::AsElement() {
    auto* element = static_cast<::SqlElement*>(Query(IID_SqlElement));
    return element == nullptr ? nullptr : std::make_shared<ClientElement>(unknown_, element);
}

std::shared_ptr<kestrel::SqlCondition> ForeignObject::AsCondition() {
    auto* condition = static_cast<::SqlCondition*>(Query(IID_SqlCondition));
    return condition == nullptr ? nullptr : std::make_shared<ClientCondition>(unknown_, condition);
}

std::shared_ptr<kestrel::SqlRelation> ForeignObject::AsRelation() {
    auto* relation = static_cast<::SqlRelation*>(Query(IID_SqlRelation));
    return relation == nullptr ? nullptr : std::make_shared<ClientRelation>(unknown_, relation);
}

// The collection interface serves only to recognise the object and is released again. The adapter
// works through IDispatch and takes over that reference.
std::shared_ptr<ValueList> ForeignObject::AsValueList() {
    IUnknown* collection = Query(IID_PlatformCollection);
    if (collection == nullptr) {
        return nullptr;
    }
    IDispatch* dispatch = nullptr;
    HRESULT hr = collection->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    collection->Release();
    return FAILED(hr) ? nullptr : std::make_shared<ClientCollection>(unknown_, dispatch);
}

ClientElement::ClientElement(IUnknown* unknown, ::SqlElement* element)
    : ForeignObject(unknown), element_(element) {}

ClientElement::~ClientElement() {
    element_->Release();
}

Text ClientElement::ToSql() {
    BSTR text = nullptr;
    // On failure this throws before the text is read.
    Check(element_->ToSql(&text));
    Text result = FromBstr(text);
    SysFreeString(text);
    return result;
}

ClientCondition::ClientCondition(IUnknown* unknown, ::SqlCondition* condition)
    : ForeignObject(unknown), condition_(condition) {}

ClientCondition::~ClientCondition() {
    condition_->Release();
}

std::shared_ptr<kestrel::SqlCondition> ClientCondition::And(
    std::shared_ptr<kestrel::SqlCondition> other) {
    auto* argument = ComArgument<::SqlCondition>(other, IID_SqlCondition);
    ::SqlCondition* returned = nullptr;
    HRESULT hr = condition_->And(argument, &returned);
    // Released before Check, so that a failed call does not leak the argument when the exception
    // leaves.
    ReleaseIfSet(argument);
    Check(hr);
    return Returned(returned, &Object::AsCondition);
}

std::shared_ptr<kestrel::SqlCondition> ClientCondition::Or(
    std::shared_ptr<kestrel::SqlCondition> other) {
    auto* argument = ComArgument<::SqlCondition>(other, IID_SqlCondition);
    ::SqlCondition* returned = nullptr;
    HRESULT hr = condition_->Or(argument, &returned);
    ReleaseIfSet(argument);
    Check(hr);
    return Returned(returned, &Object::AsCondition);
}

ClientRelation::ClientRelation(IUnknown* unknown, ::SqlRelation* relation)
    : ForeignObject(unknown), relation_(relation) {}

ClientRelation::~ClientRelation() {
    relation_->Release();
}

std::shared_ptr<kestrel::SqlRelation> ClientRelation::Where(
    std::shared_ptr<kestrel::SqlCondition> condition) {
    auto* argument = ComArgument<::SqlCondition>(condition, IID_SqlCondition);
    ::SqlRelation* returned = nullptr;
    HRESULT hr = relation_->Where(argument, &returned);
    ReleaseIfSet(argument);
    Check(hr);
    return Returned(returned, &Object::AsRelation);
}

// Wrapping the fields in one Value lets VariantFromValue build the whole array, which the VARIANT
// then owns.
std::shared_ptr<kestrel::SqlRelation> ClientRelation::Select(ValueArray fields) {
    VARIANT list;
    VariantFromValue(Value(std::move(fields)), &list);
    SAFEARRAY* array = V_ARRAY(&list);
    ::SqlRelation* returned = nullptr;
    HRESULT hr = relation_->Select(&array, &returned);
    // Select received the address of the array pointer and may have changed it, so the current
    // pointer goes back into the VARIANT before VariantClear destroys the array.
    V_ARRAY(&list) = array;
    VariantClear(&list);
    Check(hr);
    return Returned(returned, &Object::AsRelation);
}

std::shared_ptr<kestrel::SqlJoinBuilder> ClientRelation::Join(
    std::shared_ptr<kestrel::SqlRelation> right, std::int32_t joinType) {
    auto* argument = ComArgument<::SqlRelation>(right, IID_SqlRelation);
    // A local copy is needed because the COM method takes the join type by address.
    auto type = static_cast<::SqlJoinTypes>(joinType);
    ::SqlJoinBuilder* returned = nullptr;
    HRESULT hr = relation_->Join(argument, &type, &returned);
    ReleaseIfSet(argument);
    Check(hr);
    return Returned(returned, &Object::AsJoinBuilder);
}

Text ClientRelation::Alias() {
    BSTR text = nullptr;
    Check(relation_->get_Alias(&text));
    Text result = FromBstr(text);
    SysFreeString(text);
    return result;
}

Text ClientRelation::Name() {
    BSTR text = nullptr;
    Check(relation_->get_Name(&text));
    Text result = FromBstr(text);
    SysFreeString(text);
    return result;
}

std::shared_ptr<kestrel::SqlField> ClientRelation::Field(Text name) {
    BSTR text = ToBstr(name);
    ::SqlField* returned = nullptr;
    HRESULT hr = relation_->Field(text, &returned);
    // The string is freed whether or not the call succeeded, and only then may Check throw.
    SysFreeString(text);
    Check(hr);
    return Returned(returned, &Object::AsField);
}

std::shared_ptr<kestrel::SqlRelation> ClientRelation::As(Text alias) {
    BSTR text = ToBstr(alias);
    ::SqlRelation* returned = nullptr;
    HRESULT hr = relation_->As(text, &returned);
    SysFreeString(text);
    Check(hr);
    return Returned(returned, &Object::AsRelation);
}

std::shared_ptr<kestrel::SqlRelation> ClientRelation::Union(
    std::shared_ptr<kestrel::SqlRelation> other) {
    auto* argument = ComArgument<::SqlRelation>(other, IID_SqlRelation);
    ::SqlRelation* returned = nullptr;
    HRESULT hr = relation_->Union(argument, &returned);
    ReleaseIfSet(argument);
    Check(hr);
    return Returned(returned, &Object::AsRelation);
}

std::shared_ptr<kestrel::SqlRelation> ClientRelation::UnionAll(
    std::shared_ptr<kestrel::SqlRelation> other) {
    auto* argument = ComArgument<::SqlRelation>(other, IID_SqlRelation);
    ::SqlRelation* returned = nullptr;
    HRESULT hr = relation_->UnionAll(argument, &returned);
    ReleaseIfSet(argument);
    Check(hr);
    return Returned(returned, &Object::AsRelation);
}

}  // namespace kestrel::automation
