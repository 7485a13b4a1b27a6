#include "kestrel/model/Collection.h"

#include "kestrel/model/Errors.h"

namespace kestrel {

namespace {

void CheckPosition(std::int32_t oneBased, std::size_t count) {
    if (oneBased < 1 || static_cast<std::size_t>(oneBased) > count) {
        throw InvalidCallError(u"Invalid procedure call or argument");
    }
}

}  // namespace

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

Ref<Collection> NewCollection() {
    return MakeRef<Collection>();
}

}  // namespace kestrel
