// Reads the registry the way the platform does when a client asks for Kestrel, and states
// whether everything registration writes is there ("registered") or gone ("unregistered").
//
//   RegistrationCheck registered [DLL]    registered, to that very file when DLL is given
//   RegistrationCheck unregistered
//   RegistrationCheck failed-registration DLL [HOLDER]
//       makes DLL's registration fail part of the way and checks that it took back all it
//       wrote: nothing is registered afterwards, or HOLDER's registration is as it was. The
//       versioned ProgID becomes a volatile key for the call, under which the registry refuses
//       lasting subkeys, and is put back afterwards.
#include <windows.h>

#include <objbase.h>
#include <oleauto.h>

#include <string>

#include "Expect.h"
#include "KestrelInterfaces.h"

using namespace KestrelCom;

namespace {

Tally tally;

// A GUID in braces is 38 characters plus the terminator, so 40 always holds it and the call's
// result needs no check.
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

// A null name reads the key's default value. A missing key, a missing value or one too long for
// the buffer comes back as an empty string, so callers cannot tell these from a value that is
// empty.
std::wstring ValueOf(const std::wstring& key, const wchar_t* name) {
    wchar_t data[1024];
    DWORD size = sizeof(data);
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, data, &size) !=
        ERROR_SUCCESS) {
        return L"";
    }
    return data;
}

// The length test has to come first: it keeps the pointer from landing before the start of a
// shorter text. Case is ignored, as it is in Windows file names.
bool EndsWith(const std::wstring& text, const std::wstring& tail) {
    return text.size() >= tail.size() &&
           _wcsicmp(text.c_str() + text.size() - tail.size(), tail.c_str()) == 0;
}

// The registered file: the given one, or any Kestrel.dll when none is given.
bool NamesDll(const std::wstring& registered, const std::wstring& dll) {
    // The backslash in the tail demands the whole file name: C:\x\Kestrel.dll matches,
    // C:\x\OldKestrel.dll does not. A given path must match from end to end apart from case, so
    // another spelling of the same file fails.
    return dll.empty() ? EndsWith(registered, L"\\Kestrel.dll")
                       : _wcsicmp(registered.c_str(), dll.c_str()) == 0;
}

// Both this list and kInterfaces are used in both directions, so whatever is added here must be
// written by registration and removed by unregistration.
const GUID kPublicClasses[] = {CLSID_Singletons, CLSID_SqlTable, CLSID_SqlQueryImpl,
                               CLSID_SQLStatic, CLSID_SqlKeyword};
const GUID kInterfaces[] = {IID_SqlElement,     IID_SqlCondition, IID_SqlField,   IID_SqlRelation,
                            IID_SqlJoinBuilder, IID__SqlTable,    IID__SQLStatic, IID__Singletons};
constexpr wchar_t kTypeLibraryMarshaler[] = L"{00020424-0000-0000-C000-000000000046}";

// An empty dll accepts any file named Kestrel.dll. The thread must already be in an apartment,
// because the last check creates an object.
void CheckRegistered(const std::wstring& dll) {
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
        tally.Expect(NamesDll(ValueOf(key, nullptr), dll),
                     Narrow(key) + " is " + (dll.empty() ? "Kestrel.dll" : Narrow(dll)) + ", not " +
                         Narrow(ValueOf(key, nullptr)));
        tally.Equal(ValueOf(key, L"ThreadingModel"), std::wstring(L"Apartment"),
                    Narrow(key) + " threading model");
    }
    for (const GUID& iid : kInterfaces) {
        std::wstring key = L"Interface\\" + GuidText(iid) + L"\\ProxyStubClsid32";
        tally.Equal(ValueOf(key, nullptr), std::wstring(kTypeLibraryMarshaler),
                    Narrow(key) + " marshalled through the type library");
    }
    BSTR path = nullptr;
    // The path is compared only after the query succeeded. On failure it is still null, which
    // SysFreeString accepts.
    tally.Expect(
        SUCCEEDED(QueryPathOfRegTypeLib(LIBID_Kestrel, 1, 0, 0, &path)) && NamesDll(path, dll),
        "type library 1.0 registered to the DLL");
    SysFreeString(path);
    IDispatch* application = nullptr;
    // Correct registry text does not prove that COM can load the server, so one object is really
    // created in this process.
    tally.Expect(SUCCEEDED(CoCreateInstance(CLSID_Singletons, nullptr, CLSCTX_INPROC_SERVER,
                                            IID_IDispatch, reinterpret_cast<void**>(&application))),
                 "Singletons can be created");
    if (application != nullptr) {
        application->Release();
    }
}

// Apart from the first check, which asks COM to resolve the ProgID, these look for the bare key,
// so a key left behind empty counts as a failure too.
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
    // This key lies above the version numbers, so any version of the library still registered
    // fails the check.
    tally.Expect(!KeyExists(L"TypeLib\\" + GuidText(LIBID_Kestrel)), "type library removed");
}

constexpr wchar_t kVersionedProgId[] = L"Kestrel.Singletons.1";

// Writes the unnamed value, creating subKey if it is missing. The size is in bytes and includes
// the terminator: the 20 characters of Kestrel.Singletons.1 give 21 * 2 = 42.
void SetDefault(HKEY key, const wchar_t* subKey, const std::wstring& data) {
    RegSetKeyValueW(key, subKey, nullptr, REG_SZ, data.c_str(),
                    static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

void CheckFailedRegistration(const std::wstring& dll, const std::wstring& holder) {
    // Both values have to be read before the key is deleted. An empty name afterwards means there
    // was no registration to put back.
    const std::wstring name = ValueOf(kVersionedProgId, nullptr);
    const std::wstring classId = ValueOf(std::wstring(kVersionedProgId) + L"\\CLSID", nullptr);
    // The old key must be gone first, since creating a key that already exists opens it as it is
    // and ignores the volatile option.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kVersionedProgId);
    RegDeleteKeyW(HKEY_CLASSES_ROOT, kVersionedProgId);
    HKEY blocking = nullptr;
    if (!tally.Expect(
            RegCreateKeyExW(HKEY_CLASSES_ROOT, kVersionedProgId, 0, nullptr, REG_OPTION_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &blocking, nullptr) == ERROR_SUCCESS,
            "the versioned ProgID made volatile")) {
        return;
    }
    // With its old value in place, the key can show below whether the failed call restored what it
    // had overwritten.
    if (!name.empty()) {
        SetDefault(blocking, nullptr, name);
    }

    HMODULE library = LoadLibraryW(dll.c_str());
    using Export = HRESULT(STDAPICALLTYPE*)();
    auto registerServer = reinterpret_cast<Export>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "DllRegisterServer")));
    tally.Expect(registerServer != nullptr, "DllRegisterServer found");
    if (registerServer != nullptr) {
        // Asking for this exact error shows that registration stopped at the lasting subkey below
        // the volatile key, and not for some unrelated reason.
        const HRESULT hr = registerServer();
        tally.Equal(hr, HRESULT_FROM_WIN32(ERROR_CHILD_MUST_BE_VOLATILE),
                    "DllRegisterServer fails where it cannot write");
    }
    if (library != nullptr) {
        FreeLibrary(library);
    }
    tally.Equal(ValueOf(kVersionedProgId, nullptr), name,
                "the blocking key's value is as it was before");

    // A null subkey empties the key but leaves the key itself, which is deleted once its handle is
    // closed. If the volatile key stayed, writing the lasting CLSID subkey below would be refused
    // just as it was for the DLL.
    RegDeleteTreeW(blocking, nullptr);
    RegCloseKey(blocking);
    RegDeleteKeyW(HKEY_CLASSES_ROOT, kVersionedProgId);
    if (!name.empty()) {
        SetDefault(HKEY_CLASSES_ROOT, kVersionedProgId, name);
        SetDefault(HKEY_CLASSES_ROOT, (std::wstring(kVersionedProgId) + L"\\CLSID").c_str(),
                   classId);
    }
    // This has to follow the restoring above: CheckRegistered resolves the versioned ProgID, and
    // CheckUnregistered demands that its key be absent.
    if (holder.empty()) {
        CheckUnregistered();
    } else {
        CheckRegistered(holder);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    const std::wstring first = argc > 2 ? argv[2] : L"";
    const std::wstring second = argc > 3 ? argv[3] : L"";
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The argument count is part of each test, so a surplus argument prints the usage and exits
    // with 2 instead of being ignored.
    if (mode == L"registered" && argc <= 3) {
        CheckRegistered(first);
    } else if (mode == L"unregistered" && argc == 2) {
        CheckUnregistered();
    } else if (mode == L"failed-registration" && argc >= 3 && argc <= 4) {
        CheckFailedRegistration(first, second);
    } else {
        std::printf(
            "usage: RegistrationCheck registered [DLL] | unregistered | "
            "failed-registration DLL [HOLDER]\n");
        return 2;
    }
    CoUninitialize();
    return tally.Finish();
}
