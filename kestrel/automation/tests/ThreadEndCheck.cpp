// Threads of a host that come and go (a thread pool serving scripts): each one uses SQL and ends.
// Every thread must finish, the process must exit afterwards, and a thread's SQL object must go
// when its apartment ends. A hang shows as a thread that does not end in time, or as the test's
// time limit when the process cannot exit.
#include <windows.h>

#include <objbase.h>

#include "ComHandles.h"
#include "Expect.h"
#include "KestrelInterfaces.h"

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
    return tally.Finish();
}
