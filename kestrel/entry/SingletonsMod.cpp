#include "kestrel/entry/SingletonsMod.h"

namespace kestrel::SingletonsMod {
namespace {

// The only state the library keeps: one entry object per thread. The slot is a plain pointer on
// purpose. In a Windows DLL a thread-local object with a destructor is destroyed by the loader
// as the thread exits, under the loader lock, and the runtime's bookkeeping for it there never
// lets the thread finish; a plain pointer needs nothing at thread exit.
thread_local std::shared_ptr<SQLStatic>* threadInstance = nullptr;

#if !defined(_WIN32)
// Elsewhere thread-local destructors run outside any lock, so the thread's exit ends it.
struct EndAtThreadExit {
    ~EndAtThreadExit() { EndSqlStaticInstance(); }
};
#endif

}  // namespace

std::shared_ptr<SQLStatic> SqlStaticInstance() {
    if (threadInstance == nullptr) {
#if !defined(_WIN32)
        thread_local EndAtThreadExit endAtThreadExit;
#endif
        threadInstance = new std::shared_ptr<SQLStatic>(std::make_shared<SQLStatic>());
    }
    return *threadInstance;
}

void EndSqlStaticInstance() {
    delete threadInstance;
    threadInstance = nullptr;
}

}  // namespace kestrel::SingletonsMod
