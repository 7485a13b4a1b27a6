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

}  // namespace kestrel
