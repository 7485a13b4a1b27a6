#pragma once

#include <memory>

#include "kestrel/model/Text.h"

namespace kestrel {

class SqlElement;
class SqlCondition;
class SqlField;
class SqlRelation;
class SqlJoinBuilder;
class ValueList;
class Object;
// The base of the library's own elements, which the writer renders without an interface test.
class Node;

// References an object hands over when it is released (kestrel/model/PartRelease.h).
class ObjectParts;

// Base of everything a Value can reference: the library's own classes, a client's classes and the
// automation layer's adapters of foreign objects. Always owned by std::shared_ptr.
//
// The interface test goes through the As... functions rather than through C++ casts, so that an
// adapter can answer from what the foreign object says it supports at run time. The defaults
// answer by the C++ type.
class Object : public std::enable_shared_from_this<Object> {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // The class name that the type-name test prints: "SqlTable", "Collection", a client's own name.
    virtual Text TypeName() const = 0;

    virtual std::shared_ptr<SqlElement> AsElement();
    virtual std::shared_ptr<SqlCondition> AsCondition();
    virtual std::shared_ptr<SqlField> AsField();
    virtual std::shared_ptr<SqlRelation> AsRelation();
    virtual std::shared_ptr<SqlJoinBuilder> AsJoinBuilder();
    virtual std::shared_ptr<ValueList> AsValueList();

    // This object as one of the library's own elements, or null for any other object. Lets the
    // library skip the interface test on its own classes; a client's object never overrides it.
    virtual Node* LibraryNode() noexcept { return nullptr; }

    // Moves the references this object holds to other objects into `parts`. Called only on an
    // object that is about to be destroyed; the default holds nothing worth handing over.
    virtual void DetachParts(ObjectParts& parts);

    // Owned by the automation layer, which keeps its wrapper of this object here so that one core
    // object always reaches a client as one foreign object. The core never reads it.
    void* automation_peer = nullptr;
};

// A shared pointer to `self` typed as the caller's own class, without a cast through the virtual
// base.
template <class T>
std::shared_ptr<T> SharedFromThis(T* self) {
    return std::shared_ptr<T>(self->shared_from_this(), self);
}

}  // namespace kestrel
