#include "kestrel/entry/SingletonsMod.h"

#include "kestrel/model/NodeHeap.h"

namespace kestrel::SingletonsMod {
namespace {

// The only state the library keeps: one entry object per thread. The slot is a plain pointer on
// purpose. In a Windows DLL a thread-local object with a destructor is destroyed by the loader
// as the thread exits, under the loader lock, and the runtime's bookkeeping for it there never
// lets the thread finish; a plain pointer needs nothing at thread exit.
thread_local SQLStatic* threadInstance = nullptr;

#if !defined(_WIN32)
// Elsewhere thread-local destructors run outside any lock, so the thread's exit ends it.
struct EndAtThreadExit {
    ~EndAtThreadExit() { EndSqlStaticInstance(); }
};
#endif

}  // namespace

Ref<SQLStatic> SqlStaticInstance() {
    if (threadInstance == nullptr) {
#if !defined(_WIN32)
        thread_local EndAtThreadExit endAtThreadExit;
#endif
        threadInstance = MakeRef<SQLStatic>().Leak();  // the thread's own reference
    }
    return Ref<SQLStatic>(threadInstance);
}

void EndSqlStaticInstance() {
    Ref<SQLStatic>::Adopt(threadInstance).reset();
    threadInstance = nullptr;
    NodeHeap::ReleaseThreadCache();
}

}  // namespace kestrel::SingletonsMod
