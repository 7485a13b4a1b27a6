#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kestrel/model/NodeHeap.h"
#include "kestrel/model/Ref.h"
#include "kestrel/model/Text.h"

namespace kestrel {

// What an object is. Every object of the library says so in its tag, so the library tells its
// own classes apart without a cast; everything else (a client's object, or the automation
// layer's adapter of one) is Foreign and answers the interface test itself. The order is the
// writer's: first the elements whose text holds no part, then those whose text holds parts, up
// to ElementList, then the objects that are no element.
enum class Kind : std::uint8_t {
    Table,
    Field,
    Literal,
    Keyword,
    Query,
    Join,
    Union,
    Function,
    Condition,
    Grouping,
    Ordering,  // an ORDER BY item of the extension; clients see it as a SqlElementList
    ElementList,
    JoinBuilder,
    Collection,
    RelationBase,
    SqlStatic,
    Singletons,
    Statement,
    Foreign,
};

// The interfaces of the interface test.
enum class Interface : std::uint8_t { Element, Condition, Field, Relation, JoinBuilder, ValueList };

// The class name that type names print for an object of the library ("SqlTable", ...).
std::u16string_view KindName(Kind kind) noexcept;

// Base of everything a Value can reference. It keeps its own count of references (Ref holds
// one); an object is made with one reference, its maker's. Objects are made on the heap only,
// with new (MakeRef), from small per-thread free lists.
//
// An object that loses its last reference while the thread is already letting go of another one
// waits in a queue instead of being destroyed inside its holder's destructor, so a chain of any
// length is released in a loop, not by one nested destructor per link.
class Object {
  public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    Kind GetKind() const noexcept { return kind_; }
    bool IsForeign() const noexcept { return kind_ == Kind::Foreign; }

    // The class name that the type-name test prints: "SqlTable", "Collection", a client's own.
    // The library's classes answer by their kind.
    virtual Text TypeName() const;

    // This object as the interface `which`, or null when it does not answer it. Asked only of a
    // Foreign object (the library knows its own by their kind); the default answers by the C++
    // type of a client's class, an adapter answers by what its foreign object supports.
    virtual Ref<Object> Adapt(Interface which);

    void AddRef() const noexcept { references_.fetch_add(1, std::memory_order_relaxed); }
    void Release() const noexcept {
        if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            Destroy(const_cast<Object*>(this));
        }
    }

    static void* operator new(std::size_t size) { return NodeHeap::Allocate(size); }
    static void operator delete(void* memory, std::size_t size) noexcept {
        NodeHeap::Free(memory, size);
    }

  protected:
    Object() noexcept : kind_(Kind::Foreign) {}
    explicit Object(Kind kind) noexcept : kind_(kind) {}

  private:
    friend class SqlWriter;
    static void Destroy(Object* object) noexcept;

    mutable std::atomic<std::uint32_t> references_{1};
    // The writer's marks: in which rendering it last met this object and what it learned then,
    // the length of its text, or that its text is still being written (meeting it again then
    // means it contains itself). A mark of another rendering means nothing, and a rendering
    // takes back its marks when it ends. Nothing outside a rendering reads them.
    mutable std::uint32_t renderId_ = 0;
    mutable std::uint32_t renderSize_ = 0;
    const Kind kind_;

  protected:
    // A byte of the object's header that its class may use for what tells its objects apart (a
    // condition's operator, whether a field has an alias): it sits where the header would be
    // padded, so it costs no room.
    std::uint8_t variety_ = 0;

  public:
    // Owned by the automation layer, which keeps its wrapper of this object here so that one core
    // object always reaches a client as one foreign object. The core never reads it, except that
    // once the last reference has gone (and the wrapper with it) the release queue links through
    // it.
    void* automation_peer = nullptr;
};

// Whether a foreign `object` answers the interface `which`: it says so itself.
bool ForeignAnswers(Object* object, Interface which);

// Whether `object` answers the interface `which`. A null object answers none. Inline: with
// `which` known where it is asked, the library's own objects are told apart by one comparison.
inline bool Answers(Object* object, Interface which) {
    if (object == nullptr) {
        return false;
    }
    const Kind kind = object->GetKind();
    if (kind == Kind::Foreign) {
        return ForeignAnswers(object, which);
    }
    switch (which) {
        case Interface::Element:
            return kind <= Kind::ElementList;
        case Interface::Condition:
            return kind == Kind::Condition || kind == Kind::Grouping;
        case Interface::Field:
            return kind == Kind::Field || kind == Kind::Function;
        case Interface::Relation:
            return kind == Kind::Table || kind == Kind::Query || kind == Kind::Join ||
                   kind == Kind::Union || kind == Kind::RelationBase;
        case Interface::JoinBuilder:
            return kind == Kind::JoinBuilder;
        case Interface::ValueList:
            return kind == Kind::Collection;
    }
    return false;
}

template <class I>
struct InterfaceOf;

// `object` as the interface I (a reference to the same object for the library's own, an adapter
// for a foreign one), or null when it does not answer it.
template <class I>
Ref<I> As(Object* object) {
    if (object == nullptr) {
        return nullptr;
    }
    if (!object->IsForeign()) {
        return Answers(object, InterfaceOf<I>::value) ? Ref<I>(static_cast<I*>(object)) : nullptr;
    }
    return StaticRef<I>(object->Adapt(InterfaceOf<I>::value));
}
template <class I, class T>
Ref<I> As(const Ref<T>& object) {
    return As<I>(static_cast<Object*>(object.get()));
}

}  // namespace kestrel
