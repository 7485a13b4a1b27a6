#include "kestrel/render/Captures.h"

#include <cassert>
#include <utility>

namespace kestrel {

namespace {

// Plain data only: nothing runs at thread exit.
thread_local Captures* threadCaptures = nullptr;

}  // namespace

Captures::Capture& Captures::Of(const Object& owner) {
    // A client's object reaches the library through an adapter of the automation layer, one for
    // each time it is handed over: the client is the object the adapter stands for.
    const void* client =
        owner.IsForeign() && owner.automation_peer != nullptr ? owner.automation_peer : &owner;
    auto [found, added] = byOwner_.try_emplace(client);
    if (added) {
        found->second.owner = Ref<Object>(const_cast<Object*>(&owner));
    }
    return found->second;
}

Captures::OfThread::OfThread() : captures_(threadCaptures), outermost_(threadCaptures == nullptr) {
    if (outermost_) {
        captures_ = new Captures;
        threadCaptures = captures_;
    }
}

Captures::OfThread::~OfThread() {
    if (outermost_) {
        // Renderings nest: the inner ones have ended.
        assert(threadCaptures == captures_);
        threadCaptures = nullptr;
        delete captures_;
    }
}

}  // namespace kestrel
