// Reads the registry the way the platform does when a client asks for Kestrel, and states
// whether everything registration writes is there ("registered") or gone ("unregistered").
#include <windows.h>

#include <objbase.h>
#include <oleauto.h>

#include <string>

#include "Expect.h"
#include "KestrelInterfaces.h"

using namespace KestrelCom;

namespace {

Tally tally;

std::wstring GuidText(const GUID& guid) {
    wchar_t text[40];
    StringFromGUID2(guid, text, 40);
    return text;
}

bool KeyExists(const std::wstring& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(handle);
    return true;
}

std::wstring ValueOf(const std::wstring& key, const wchar_t* name) {
    wchar_t data[1024];
    DWORD size = sizeof(data);
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, data, &size) !=
        ERROR_SUCCESS) {
        return L"";
    }
    return data;
}

bool EndsWith(const std::wstring& text, const std::wstring& tail) {
    return text.size() >= tail.size() &&
           _wcsicmp(text.c_str() + text.size() - tail.size(), tail.c_str()) == 0;
}

const GUID kPublicClasses[] = {CLSID_Singletons, CLSID_SqlTable, CLSID_SqlQueryImpl,
                               CLSID_SQLStatic, CLSID_SqlKeyword};
const GUID kInterfaces[] = {IID_SqlElement,     IID_SqlCondition, IID_SqlField,   IID_SqlRelation,
                            IID_SqlJoinBuilder, IID__SqlTable,    IID__SQLStatic, IID__Singletons};
constexpr wchar_t kTypeLibraryMarshaler[] = L"{00020424-0000-0000-C000-000000000046}";

void CheckRegistered() {
    CLSID classId{};
    tally.Expect(
        SUCCEEDED(CLSIDFromProgID(L"Kestrel.Singletons", &classId)) && classId == CLSID_Singletons,
        "Kestrel.Singletons names Singletons");
    tally.Expect(SUCCEEDED(CLSIDFromProgID(L"Kestrel.Singletons.1", &classId)) &&
                     classId == CLSID_Singletons,
                 "Kestrel.Singletons.1 names Singletons");
    tally.Equal(ValueOf(L"Kestrel.Singletons\\CurVer", nullptr),
                std::wstring(L"Kestrel.Singletons.1"), "current version of the ProgID");
    for (const GUID& registered : kPublicClasses) {
        std::wstring key = L"CLSID\\" + GuidText(registered) + L"\\InprocServer32";
        tally.Expect(EndsWith(ValueOf(key, nullptr), L"Kestrel.dll"),
                     Narrow(key) + " is Kestrel.dll");
        tally.Equal(ValueOf(key, L"ThreadingModel"), std::wstring(L"Apartment"),
                    Narrow(key) + " threading model");
    }
    for (const GUID& iid : kInterfaces) {
        std::wstring key = L"Interface\\" + GuidText(iid) + L"\\ProxyStubClsid32";
        tally.Equal(ValueOf(key, nullptr), std::wstring(kTypeLibraryMarshaler),
                    Narrow(key) + " marshalled through the type library");
    }
    BSTR path = nullptr;
    tally.Expect(SUCCEEDED(QueryPathOfRegTypeLib(LIBID_Kestrel, 1, 0, 0, &path)) &&
                     EndsWith(path, L"Kestrel.dll"),
                 "type library 1.0 registered to Kestrel.dll");
    SysFreeString(path);
    IDispatch* application = nullptr;
    tally.Expect(SUCCEEDED(CoCreateInstance(CLSID_Singletons, nullptr, CLSCTX_INPROC_SERVER,
                                            IID_IDispatch, reinterpret_cast<void**>(&application))),
                 "Singletons can be created");
    if (application != nullptr) {
        application->Release();
    }
}

void CheckUnregistered() {
    CLSID classId{};
    tally.Expect(FAILED(CLSIDFromProgID(L"Kestrel.Singletons", &classId)), "ProgID removed");
    tally.Expect(!KeyExists(L"Kestrel.Singletons.1"), "versioned ProgID removed");
    for (const GUID& registered : kPublicClasses) {
        tally.Expect(!KeyExists(L"CLSID\\" + GuidText(registered)),
                     "class key removed: " + Narrow(GuidText(registered)));
    }
    for (const GUID& iid : kInterfaces) {
        tally.Expect(!KeyExists(L"Interface\\" + GuidText(iid)),
                     "interface key removed: " + Narrow(GuidText(iid)));
    }
    tally.Expect(!KeyExists(L"TypeLib\\" + GuidText(LIBID_Kestrel)), "type library removed");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::printf("usage: RegistrationCheck registered|unregistered\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (std::wstring(argv[1]) == L"registered") {
        CheckRegistered();
    } else {
        CheckUnregistered();
    }
    CoUninitialize();
    return tally.Finish();
}
