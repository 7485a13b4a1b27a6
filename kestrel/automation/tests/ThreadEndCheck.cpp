// Threads of a host that come and go (a thread pool serving scripts): each one uses SQL and ends.
// Every thread must finish, the process must exit afterwards, and a thread's SQL object must go
// when its apartment ends. A hang shows as a thread that does not end in time, or as the test's
// time limit when the process cannot exit. Threads of a C++ program that use the library itself,
// without COM, give back what they kept once they call EndSqlStaticInstance.
#include <windows.h>

#include <objbase.h>

#include <string>

#include "ComHandles.h"
#include "Expect.h"
#include "KestrelInterfaces.h"
#include "ProcessMemory.h"
#include "kestrel/KestrelCore.h"

using namespace KestrelCom;

using kestrel::automation::ComPtr;

namespace {

constexpr int kThreads = 1000;
constexpr DWORD kThreadTimeLimitMs = 10000;

ComPtr<IUnknown> ThreadSql() {
    ComPtr<_Singletons> application;
    ComPtr<_SQLStatic> sql;
    if (SUCCEEDED(CoCreateInstance(CLSID_Singletons, nullptr, CLSCTX_INPROC_SERVER, IID__Singletons,
                                   application.PutVoid()))) {
        application->get_SQL(sql.Put());
    }
    return sql.As<IUnknown>(IID_IUnknown);
}

DWORD WINAPI UseSqlAndEnd(void* used) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    *static_cast<bool*>(used) = static_cast<bool>(ThreadSql());
    CoUninitialize();
    return 0;
}

// On one thread, a new apartment after the old one ended gets a new SQL object, while a
// reference to the old one is still held (so the two cannot share an address).
bool NewApartmentNewSql() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ComPtr<IUnknown> first = ThreadSql();
    bool same = first.Get() == ThreadSql().Get();
    CoUninitialize();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ComPtr<IUnknown> second = ThreadSql();
    bool renewed = first && second && first.Get() != second.Get();
    second.Reset();
    first.Reset();
    CoUninitialize();
    return same && renewed;
}

// A thread of a C++ program: a statement of some thousand nodes built, written and dropped at
// once, so that the memory the thread keeps for its next objects fills; then what the manual says
// a thread does before it ends on Windows.
DWORD WINAPI UseCoreAndEnd(void*) {
    {
        const auto sql = kestrel::MakeRef<kestrel::Singletons>()->SQL();
        const auto table = sql->Table(u"T");
        auto chain = table->Field(u"A")->Eq(0);
        for (int i = 1; i < 3000; ++i) {
            chain = chain->And(table->Field(u"A")->Eq(i));
        }
        table->Where(chain)->ToSql();
    }
    kestrel::EndSqlStaticInstance();
    return 0;
}

// What 200 such threads, one after another, leave behind in KiB: each kept up to 256 KB until it
// let go. -1 when a thread could not run or end.
long CoreThreadsLeave() {
    auto threads = [](int count) {
        for (int i = 0; i < count; ++i) {
            HANDLE thread = CreateThread(nullptr, 0, UseCoreAndEnd, nullptr, 0, nullptr);
            if (thread == nullptr || WaitForSingleObject(thread, kThreadTimeLimitMs) != 0) {
                return false;
            }
            CloseHandle(thread);
        }
        return true;
    };
    if (!threads(10)) {
        return -1;
    }
    const SIZE_T before = PrivateBytes();
    if (!threads(200)) {
        return -1;
    }
    const SIZE_T after = PrivateBytes();
    return after > before ? static_cast<long>((after - before) / 1024) : 0;
}

}  // namespace

int wmain() {
    Tally tally;
    int ended = 0;
    int used = 0;
    for (int i = 0; i < kThreads; ++i) {
        bool gotSql = false;
        HANDLE thread = CreateThread(nullptr, 0, UseSqlAndEnd, &gotSql, 0, nullptr);
        if (thread == nullptr) {
            break;
        }
        bool finished = WaitForSingleObject(thread, kThreadTimeLimitMs) == WAIT_OBJECT_0;
        CloseHandle(thread);
        if (!finished) {
            break;
        }
        ++ended;
        used += gotSql ? 1 : 0;
    }
    tally.Equal(ended, kThreads, "every thread that used SQL ends");
    tally.Equal(used, ended, "every thread got its SQL object");
    tally.Expect(NewApartmentNewSql(),
                 "one SQL object per apartment; a thread's next apartment gets a new one");
    const long left = CoreThreadsLeave();
    tally.Expect(left >= 0 && left < 8 * 1024,
                 "200 threads of the C++ library, each ended with EndSqlStaticInstance, leave "
                 "memory flat: " +
                     std::to_string(left) + " KiB");
    return tally.Finish();
}
