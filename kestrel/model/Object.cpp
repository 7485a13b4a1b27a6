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
// linked through nextToDestroy; plain data, so nothing runs at thread exit.
thread_local Object* waitingToBeDestroyed = nullptr;
thread_local bool destroying = false;

template <class I>
Object* IfItIs(Object* object) {
    return dynamic_cast<I*>(object) != nullptr ? object : nullptr;
}

}  // namespace

std::u16string_view KindName(Kind kind) noexcept {
    return TraitsOf(kind).name;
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
            waitingToBeDestroyed = object->nextToDestroy;
        }
    }
    destroying = false;
}

}  // namespace

void Object::Destroy(Object* object) noexcept {
    // Most objects lose their last reference inside another's destructor: joining the queue is
    // the whole of their call.
    if (destroying) {
        object->nextToDestroy = waitingToBeDestroyed;
        waitingToBeDestroyed = object;
        return;
    }
    DestroyWithQueue(object);
}

}  // namespace kestrel
