#include "kestrel/entry/SingletonsMod.h"

namespace kestrel::SingletonsMod {

std::shared_ptr<SQLStatic> SqlStaticInstance() {
    // The only state the library keeps: one entry object per thread, for the thread's life.
    thread_local std::shared_ptr<SQLStatic> instance;
    if (!instance) {
        instance = std::make_shared<SQLStatic>();
    }
    return instance;
}

}  // namespace kestrel::SingletonsMod
