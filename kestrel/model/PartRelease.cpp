#include "kestrel/model/PartRelease.h"

namespace kestrel {

void ObjectParts::KeepMore(std::shared_ptr<Object>&& part) noexcept {
    more_.push_back(std::move(part));
}

void ReleaseParts(ObjectParts& parts) noexcept {
    while (!parts.Empty()) {
        std::shared_ptr<Object> part = parts.Take();
        if (part.use_count() == 1) {
            part->DetachParts(parts);
        }
    }
}

}  // namespace kestrel
