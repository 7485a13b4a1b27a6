#include "kestrel/model/Object.h"

#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/SqlJoinBuilder.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/model/ValueList.h"

namespace kestrel {

namespace {

// The objects of this thread whose last reference went while another one was being destroyed,
// linked through their automation_peer; plain data, so nothing runs at thread exit.
thread_local Object* waitingToBeDestroyed = nullptr;
thread_local bool destroying = false;

constexpr std::u16string_view kKindNames[] = {
    u"SqlTable",           u"SqlFieldImpl", u"SqlLiteral",      u"SqlKeyword",
    u"SqlQueryImpl",       u"SqlJoin",      u"SqlUnion",        u"SqlNamedFunction",
    u"SqlBinaryCondition", u"Grouping",     u"SqlElementList",  u"SqlElementList",
    u"SqlJoinBuilderImpl", u"Collection",   u"SqlRelationBase", u"SQLStatic",
    u"Singletons",         u"SqlStatement", u"Object",
};
static_assert(std::size(kKindNames) == static_cast<std::size_t>(Kind::Foreign) + 1);

template <class I>
Object* IfItIs(Object* object) {
    return dynamic_cast<I*>(object) != nullptr ? object : nullptr;
}

}  // namespace

std::u16string_view KindName(Kind kind) noexcept {
    return kKindNames[static_cast<std::size_t>(kind)];
}

Text Object::TypeName() const {
    return Text(KindName(kind_));
}

Ref<Object> Object::Adapt(Interface which) {
    // The one place where the library asks C++ what a class is: a client's own class.
    switch (which) {
        case Interface::Element:
            return Ref<Object>(IfItIs<SqlElement>(this));
        case Interface::Condition:
            return Ref<Object>(IfItIs<SqlCondition>(this));
        case Interface::Field:
            return Ref<Object>(IfItIs<SqlField>(this));
        case Interface::Relation:
            return Ref<Object>(IfItIs<SqlRelation>(this));
        case Interface::JoinBuilder:
            return Ref<Object>(IfItIs<SqlJoinBuilder>(this));
        case Interface::ValueList:
            return Ref<Object>(IfItIs<ValueList>(this));
    }
    return nullptr;
}

bool ForeignAnswers(Object* object, Interface which) {
    return static_cast<bool>(object->Adapt(which));
}

namespace {

// The outermost release of the thread: destroys the object and whatever joins the queue meanwhile.
[[gnu::noinline]] void DestroyWithQueue(Object* object) noexcept {
    destroying = true;
    while (object != nullptr) {
        // Its parts that lose their last reference here join the queue instead of being
        // destroyed inside this call.
        delete object;
        object = waitingToBeDestroyed;
        if (object != nullptr) {
            waitingToBeDestroyed = static_cast<Object*>(object->automation_peer);
        }
    }
    destroying = false;
}

}  // namespace

void Object::Destroy(Object* object) noexcept {
    // Most objects lose their last reference inside another's destructor: joining the queue is
    // the whole of their call.
    if (destroying) {
        object->automation_peer = waitingToBeDestroyed;
        waitingToBeDestroyed = object;
        return;
    }
    DestroyWithQueue(object);
}

}  // namespace kestrel
