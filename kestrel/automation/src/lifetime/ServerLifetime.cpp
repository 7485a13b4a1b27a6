#include "ServerLifetime.h"

#include <atomic>

namespace kestrel::automation {
namespace {

std::atomic<long> liveObjects{0};
std::atomic<long> serverLocks{0};
HMODULE thisModule = nullptr;

}  // namespace

void ObjectCreated() {
    ++liveObjects;
}
void ObjectDestroyed() {
    --liveObjects;
}

void LockServer(bool lock) {
    if (lock) {
        ++serverLocks;
    } else {
        --serverLocks;
    }
}

bool CanUnloadNow() {
    return liveObjects == 0 && serverLocks == 0;
}

void SetModule(HMODULE module) {
    thisModule = module;
}
HMODULE Module() {
    return thisModule;
}

}  // namespace kestrel::automation
