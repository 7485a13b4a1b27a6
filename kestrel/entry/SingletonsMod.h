#pragma once

#include "kestrel/entry/SQLStatic.h"

namespace kestrel {

namespace SingletonsMod {

// The calling thread's SQLStatic, made on the thread's first request and kept until the thread
// lets go of it: at thread exit where the platform allows it, otherwise when the host calls
// EndSqlStaticInstance on that thread (the automation layer does so when the thread's apartment
// ends). On Windows the library runs nothing at thread exit, where the loader lock is held: a
// thread that used the library calls EndSqlStaticInstance before it ends.
Ref<SQLStatic> SqlStaticInstance();

// Lets go of the calling thread's SQLStatic now; the thread's next request makes a new one.
// Holders of the old one keep it alive as long as they hold it. The memory the thread keeps for
// the library's next objects goes back to the system too.
void EndSqlStaticInstance();

}  // namespace SingletonsMod

using SingletonsMod::EndSqlStaticInstance;
using SingletonsMod::SqlStaticInstance;

}  // namespace kestrel
