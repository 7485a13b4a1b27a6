// The interface test of a client's object, whichever adapter of it is asked.
#include <type_traits>

#include "ClientObjects.h"
#include "ComText.h"

namespace kestrel::automation {
namespace {

// Whether an adapter whose C++ class derives from Base is itself the interface `which`.
template <class Base>
constexpr bool Is(Interface which) {
    switch (which) {
        case Interface::Element:
            return std::is_base_of_v<kestrel::SqlElement, Base>;
        case Interface::Condition:
            return std::is_base_of_v<kestrel::SqlCondition, Base>;
        case Interface::Relation:
            return std::is_base_of_v<kestrel::SqlRelation, Base>;
        case Interface::ValueList:
            return std::is_base_of_v<ValueList, Base>;
        case Interface::Field:
        case Interface::JoinBuilder:
            return false;
    }
    return false;
}

// The client's object as the adapter of its COM interface `iid`: `self` when that is already
// one, a new one otherwise; null when the object does not answer the interface.
template <class Adapter, class ComInterface>
Ref<Object> Adapted(const ComPtr<IUnknown>& unknown, REFIID iid, Object* self) {
    ComPtr<ComInterface> answered = unknown.As<ComInterface>(iid);
    if (!answered) {
        return nullptr;
    }
    if (self != nullptr) {
        return Ref<Object>(self);
    }
    return MakeRef<Adapter>(unknown, std::move(answered));
}

Ref<Object> AdaptedCollection(const ComPtr<IUnknown>& unknown, Object* self) {
    ComPtr<IDispatch> collection =
        unknown.As<IUnknown>(IID_PlatformCollection).As<IDispatch>(IID_IDispatch);
    if (!collection) {
        return nullptr;
    }
    if (self != nullptr) {
        return Ref<Object>(self);
    }
    return MakeRef<ClientCollection>(unknown, std::move(collection));
}

}  // namespace

// {A4C46780-499F-101B-BB78-00AA00383CBB}
const IID IID_PlatformCollection = {
    0xa4c46780, 0x499f, 0x101b, {0xbb, 0x78, 0x00, 0xaa, 0x00, 0x38, 0x3c, 0xbb}};

template <class Base>
ClientAdapter<Base>::ClientAdapter(ComPtr<IUnknown> unknown) : unknown_(std::move(unknown)) {
    this->automation_peer = unknown_.Get();
}

template <class Base>
Text ClientAdapter<Base>::TypeName() const {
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

template <class Base>
Ref<Object> ClientAdapter<Base>::Adapt(Interface which) {
    Object* self = Is<Base>(which) ? this : nullptr;
    switch (which) {
        case Interface::Element:
            return Adapted<ClientElement, com::SqlElement>(unknown_, com::IID_SqlElement, self);
        case Interface::Condition:
            return Adapted<ClientCondition, com::SqlCondition>(unknown_, com::IID_SqlCondition,
                                                               self);
        case Interface::Relation:
            return Adapted<ClientRelation, com::SqlRelation>(unknown_, com::IID_SqlRelation, self);
        case Interface::ValueList:
            return AdaptedCollection(unknown_, self);
        case Interface::Field:
        case Interface::JoinBuilder:
            // The library takes a client's object as an element, a condition, a relation or a
            // collection only.
            return nullptr;
    }
    return nullptr;
}

template class ClientAdapter<Object>;
template class ClientAdapter<kestrel::SqlElement>;
template class ClientAdapter<kestrel::SqlCondition>;
template class ClientAdapter<kestrel::SqlRelation>;
template class ClientAdapter<ValueList>;

}  // namespace kestrel::automation
