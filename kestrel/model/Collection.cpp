#include "kestrel/model/Collection.h"

#include "kestrel/model/Errors.h"
#include "kestrel/model/PartRelease.h"

namespace kestrel {

namespace {

void CheckPosition(std::int32_t oneBased, std::size_t count) {
    if (oneBased < 1 || static_cast<std::size_t>(oneBased) > count) {
        throw InvalidCallError(u"Invalid procedure call or argument");
    }
}

}  // namespace

Collection::~Collection() {
    // A collection that MakeObject made has handed its items over already.
    if (!items_.empty()) {
        ReleaseOwnParts(*this);
    }
}

std::int32_t Collection::Count() const {
    return static_cast<std::int32_t>(items_.size());
}

Value Collection::Item(std::int32_t oneBased) const {
    CheckPosition(oneBased, items_.size());
    return items_[static_cast<std::size_t>(oneBased) - 1];
}

void Collection::Add(Value item) {
    items_.push_back(std::move(item));
}

void Collection::Remove(std::int32_t oneBased) {
    CheckPosition(oneBased, items_.size());
    items_.erase(items_.begin() + (oneBased - 1));
}

void Collection::DetachParts(ObjectParts& parts) {
    // An array item goes with the items: its objects, made by the library, each release their
    // own parts in a loop.
    for (Value& item : items_) {
        if (item.IsObject()) {
            parts.Add(item.TakeObject());
        }
    }
    items_.clear();
}

std::shared_ptr<Collection> NewCollection() {
    return MakeObject<Collection>();
}

}  // namespace kestrel
