#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kestrel/model/NodeHeap.h"
#include "kestrel/model/Ref.h"
#include "kestrel/model/ReferenceCounting.h"
#include "kestrel/model/Text.h"

namespace kestrel {

// What an object is: each class of the library has a kind of its own, which it gives its
// objects and tests with its `classof`. Everything else (a client's object, or the automation
// layer's adapter of one) is Foreign and answers the interface test itself. What the interface
// test and the writer need to know of a kind is in KindTraits, not in the order, which only makes
// their tests cheaper where kinds of one trait stand side by side.
enum class Kind : std::uint8_t {
    Table,
    Literal,
    Keyword,
    Field,
    AliasedField,  // a field with an alias of its own; clients see it as a SqlFieldImpl
    Function,
    // A query as a value, «(SELECT ...)», and the caller's SQL text with values and elements in
    // place of its markers: clients see both as a SqlNamedFunction, an expression and a field.
    Subquery,
    Raw,
    // The expressions (arithmetic, CASE, CAST/CONVERT, COLLATE): fields, beside the others. All
    // but CASE are SqlNamedFunction to clients, which a call in operator form already is.
    Arithmetic,
    Case,
    Conversion,
    Collation,
    Query,
    Join,
    Union,
    Condition,  // left operator right; the conditions below are SqlBinaryCondition to clients
    OwnOperatorCondition,
    ColumnComparison,
    Range,
    Membership,
    Grouping,
    Prefixed,  // NOT, EXISTS: a Grouping to clients
    Ordering,  // an ORDER BY item of the extension; clients see it as a SqlElementList
    ElementList,
    // The writes, statements of their own, beside the other elements so that the elements stay
    // one run of kinds.
    Insert,
    Update,
    Delete,
    Merge,
    // INSERTED.x, DELETED.x, $action: only in a write's OUTPUT; a SqlKeyword to clients. It holds
    // no part, but stands here, not among the leaves, to keep the elements one run.
    OutputColumn,
    JoinBuilder,
    Collection,
    RelationBase,
    SqlStatic,
    Singletons,
    Statement,
    // The analytic vocabulary.
    WindowFunction,  // a function call OVER a window; clients see a SqlNamedFunction
    Window,
    FrameBound,
    Cte,            // a common table expression, which a statement's WITH clause defines
    WithStatement,  // a statement with the WITH clause of its common table expressions
    Foreign,
};

// The interfaces of the interface test.
enum class Interface : std::uint8_t { Element, Condition, Field, Relation, JoinBuilder, ValueList };

// What the library knows of the objects of one kind.
struct KindTraits {
    Kind kind;
    // The class name that type names print for it ("SqlTable", ...).
    std::u16string_view name;
    // The interfaces it answers.
    bool element, condition, field, relation;
    // Whether its text holds parts of the tree: an element that holds none can neither contain
    // itself nor have anything wait inside it.
    bool holdsParts;
};

namespace kinds {

// Keyed by kind: each row names its kind, which the check below holds to its place. Foreign
// answers every test itself.
inline constexpr KindTraits kTable[] = {
    // kind, name, element, condition, field, relation, holdsParts
    {Kind::Table, u"SqlTable", true, false, false, true, false},
    {Kind::Literal, u"SqlLiteral", true, false, false, false, false},
    {Kind::Keyword, u"SqlKeyword", true, false, false, false, false},
    {Kind::Field, u"SqlFieldImpl", true, false, true, false, false},
    {Kind::AliasedField, u"SqlFieldImpl", true, false, true, false, false},
    {Kind::Function, u"SqlNamedFunction", true, false, true, false, true},
    {Kind::Subquery, u"SqlNamedFunction", true, false, true, false, true},
    {Kind::Raw, u"SqlNamedFunction", true, false, true, false, true},
    {Kind::Arithmetic, u"SqlNamedFunction", true, false, true, false, true},
    {Kind::Case, u"SqlCase", true, false, true, false, true},
    {Kind::Conversion, u"SqlNamedFunction", true, false, true, false, true},
    {Kind::Collation, u"SqlNamedFunction", true, false, true, false, true},
    {Kind::Query, u"SqlQueryImpl", true, false, false, true, true},
    {Kind::Join, u"SqlJoin", true, false, false, true, true},
    {Kind::Union, u"SqlUnion", true, false, false, true, true},
    {Kind::Condition, u"SqlBinaryCondition", true, true, false, false, true},
    {Kind::OwnOperatorCondition, u"SqlBinaryCondition", true, true, false, false, true},
    {Kind::ColumnComparison, u"SqlBinaryCondition", true, true, false, false, true},
    {Kind::Range, u"SqlBinaryCondition", true, true, false, false, true},
    {Kind::Membership, u"SqlBinaryCondition", true, true, false, false, true},
    {Kind::Grouping, u"Grouping", true, true, false, false, true},
    {Kind::Prefixed, u"Grouping", true, true, false, false, true},
    {Kind::Ordering, u"SqlElementList", true, false, false, false, true},
    {Kind::ElementList, u"SqlElementList", true, false, false, false, true},
    {Kind::Insert, u"SqlInsert", true, false, false, false, true},
    {Kind::Update, u"SqlUpdate", true, false, false, false, true},
    {Kind::Delete, u"SqlDelete", true, false, false, false, true},
    {Kind::Merge, u"SqlMerge", true, false, false, false, true},
    {Kind::OutputColumn, u"SqlKeyword", true, false, false, false, true},
    {Kind::JoinBuilder, u"SqlJoinBuilderImpl", false, false, false, false, false},
    {Kind::Collection, u"Collection", false, false, false, false, false},
    {Kind::RelationBase, u"SqlRelationBase", false, false, false, true, false},
    {Kind::SqlStatic, u"SQLStatic", false, false, false, false, false},
    {Kind::Singletons, u"Singletons", false, false, false, false, false},
    {Kind::Statement, u"SqlStatement", false, false, false, false, false},
    // The analytic vocabulary.
    {Kind::WindowFunction, u"SqlNamedFunction", true, false, true, false, true},
    {Kind::Window, u"SqlWindow", false, false, false, false, false},
    {Kind::FrameBound, u"SqlFrameBound", false, false, false, false, false},
    {Kind::Cte, u"SqlTable", true, false, false, true, false},
    {Kind::WithStatement, u"SqlWithStatement", true, false, false, false, true},
    {Kind::Foreign, u"Object", false, false, false, false, false},
};

constexpr std::size_t kCount = std::size(kTable);

constexpr bool KeyedByKind() {
    for (std::size_t index = 0; index < kCount; ++index) {
        if (static_cast<std::size_t>(kTable[index].kind) != index) {
            return false;
        }
    }
    return static_cast<std::size_t>(Kind::Foreign) + 1 == kCount;
}
static_assert(KeyedByKind(), "one row for every kind, in the place of its kind");
static_assert(kCount <= 64, "the kinds of a trait are one 64-bit mask");

// The kinds that have a trait, one bit each: a test of a kind is then a shift and a mask.
constexpr std::uint64_t Having(bool KindTraits::*trait) {
    std::uint64_t mask = 0;
    for (const KindTraits& row : kTable) {
        if (row.*trait) {
            mask |= std::uint64_t{1} << static_cast<unsigned>(row.kind);
        }
    }
    return mask;
}

// Whether `kind` is among the kinds of `mask`. Where those kinds stand side by side in the enum
// (the writer's tests, every time a part is written), one comparison; else a shift.
template <std::uint64_t mask>
constexpr bool Among(Kind kind) noexcept {
    static_assert(mask != 0);
    constexpr unsigned first = static_cast<unsigned>(std::countr_zero(mask));
    constexpr std::uint64_t run = mask >> first;
    const unsigned index = static_cast<unsigned>(kind);
    if constexpr ((run & (run + 1)) == 0) {
        return index - first < static_cast<unsigned>(std::popcount(run));
    } else {
        return ((mask >> index) & 1U) != 0;  // every kind is below kCount <= 64
    }
}

}  // namespace kinds

inline constexpr std::size_t kKindCount = kinds::kCount;

constexpr const KindTraits& TraitsOf(Kind kind) noexcept {
    return kinds::kTable[static_cast<std::size_t>(kind)];
}
// Whether kinds of `trait` include `kind`.
template <bool KindTraits::*trait>
constexpr bool Has(Kind kind) noexcept {
    return kinds::Among<kinds::Having(trait)>(kind);
}
// Whether `kind` is of the library's elements whose text holds no part of the tree.
constexpr bool IsLeafElement(Kind kind) noexcept {
    return kinds::Among<kinds::Having(&KindTraits::element) &
                        ~kinds::Having(&KindTraits::holdsParts)>(kind);
}

// The class name that type names print for an object of the library ("SqlTable", ...).
std::u16string_view KindName(Kind kind) noexcept;

// Base of everything a Value can reference. It keeps its own count of references (Ref holds
// one); an object is made with one reference, its maker's. Objects are made on the heap only,
// with new (MakeRef), from small per-thread free lists.
//
// An object that loses its last reference while the thread is already letting go of another one
// waits in a queue instead of being destroyed inside its holder's destructor, so a chain of any
// length is released in a loop, not by one nested destructor per link.
class Object : private ReferenceCounting {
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

    using ReferenceCounting::AddRef;
    void Release() const noexcept {
        if (DropReference()) {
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
    friend class SqlWriter;  // which asks whether a part is held more than once
    static void Destroy(Object* object) noexcept;

    const Kind kind_;

  protected:
    // A byte of the object's header that its class may use for what tells its objects apart (a
    // condition's operator, whether a field has an alias): it sits where the header would be
    // padded, so it costs no room.
    std::uint8_t variety_ = 0;

  public:
    // Two uses that never meet share one field, so that no node grows for the second.
    union {
        // Owned by the automation layer: the platform's object that this object is to a client.
        // For the library's own, its wrapper, so that one core object always reaches a client as
        // one foreign object; for the adapter of a client's object, that object's identity, by
        // which a rendering knows the same client however many adapters stand for it (the one
        // use the core makes of it).
        void* automation_peer = nullptr;
        // The core's own, once the last reference has gone (and the automation layer's wrapper
        // with it): the next object in the thread's queue of objects waiting to be destroyed.
        Object* nextToDestroy;
    };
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
            return Has<&KindTraits::element>(kind);
        case Interface::Condition:
            return Has<&KindTraits::condition>(kind);
        case Interface::Field:
            return Has<&KindTraits::field>(kind);
        case Interface::Relation:
            return Has<&KindTraits::relation>(kind);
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
