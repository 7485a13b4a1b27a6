#include "kestrel/model/PartRelease.h"


namespace kestrel {

void ReleaseParts(ObjectParts& parts) noexcept {
    while (!parts.Empty()) {
        std::shared_ptr<Object> part = parts.Take();
        if (part.use_count() == 1) {
            part->DetachParts(parts);
        }
    }
}

void CollectObjects(Value value, ObjectParts& parts) {
    if (value.IsObject()) {
        std::shared_ptr<Object> object = value.ObjectOrNull();
        value = Value();
        parts.Add(std::move(object));
    }
}

}  // namespace kestrel
