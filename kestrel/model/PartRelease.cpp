#include "kestrel/model/PartRelease.h"

#include <vector>

#include "kestrel/model/ValueArray.h"

namespace kestrel {

void ReleaseParts(ObjectParts parts) {
    while (!parts.empty()) {
        std::shared_ptr<Object> part = std::move(parts.back());
        parts.pop_back();
        if (part && part.use_count() == 1) {
            part->DetachParts(parts);
        }
    }
}

void CollectObjects(const Value& value, ObjectParts& parts) {
    std::vector<const Value*> pending{&value};
    while (!pending.empty()) {
        const Value* next = pending.back();
        pending.pop_back();
        if (next->IsObject()) {
            if (next->ObjectValue()) {
                parts.push_back(next->ObjectValue());
            }
        } else if (next->IsArray()) {
            for (const Value& element : next->ArrayValue().Elements()) {
                pending.push_back(&element);
            }
        }
    }
}

}  // namespace kestrel
