#pragma once

#include "kestrel/model/Object.h"
#include "kestrel/model/Value.h"

namespace kestrel {

// Releases the given references in a loop: an object that loses its last reference here hands
// its own parts over first, so a chain of any length is destroyed without nested destructors.
void ReleaseParts(ObjectParts parts);

// Adds the objects a value refers to, directly or inside arrays, to `parts`.
void CollectObjects(const Value& value, ObjectParts& parts);

// For the destructor of a final class that holds other objects.
template <class T>
void ReleaseOwnParts(T& self) {
    ObjectParts parts;
    self.T::DetachParts(parts);
    if (!parts.empty()) {
        ReleaseParts(std::move(parts));
    }
}

}  // namespace kestrel
