/*
 * Writes and removes the registry entries through which COM clients find the classes of this DLL.
 * Registration records the type library first and then a CLSID key for each class; it stops at the
 * first failure and leaves earlier entries in place. Unregistration removes the class keys, the
 * ProgIDs and finally the type library. Both take the class list from the DLL's own type library,
 * so neither depends on what the registry holds.
 */
#include "Registration.h"

#include <oleauto.h>
#include <olectl.h>

#include <stdexcept>
#include <string>

#include "ServerLifetime.h"
#include "TypeDescriptions.h"

namespace kestrel::automation {
namespace {

constexpr wchar_t kProgId[] = L"Kestrel.Singletons";
constexpr wchar_t kVersionedProgId[] = L"Kestrel.Singletons.1";
constexpr wchar_t kApplicationClass[] = L"Singletons";

std::wstring GuidText(const GUID& guid) {
    // A GUID in braces takes 38 characters and the terminator one more, so 40 is enough.
    wchar_t text[40];
    StringFromGUID2(guid, text, 40);
    return text;
}

std::wstring ModulePath() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(Module(), path, MAX_PATH);
    // A length equal to the buffer size means the path was cut off, and a truncated path must not
    // reach the registry.
    if (length == 0 || length == MAX_PATH) {
        throw std::runtime_error("module path");
    }
    return std::wstring(path, length);
}

// Writes one value under HKEY_CLASSES_ROOT\<key>; an empty name is the key's default value.
LSTATUS SetValue(const std::wstring& key, const wchar_t* name, const std::wstring& data) {
    // Creates the key if it is missing. The size is in bytes and includes the terminator: "1.0" is
    // stored as (3 + 1) * 2 = 8 bytes.
    return RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, data.c_str(),
                           static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

// Wraps a Win32 code as a failure HRESULT, so ERROR_ACCESS_DENIED (5) becomes 0x80070005.
HRESULT FromStatus(LSTATUS status) {
    return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status);
}

HRESULT RegisterClassKeys(const ClassDescription& described, const std::wstring& path,
                          const std::wstring& library) {
    const std::wstring key = L"CLSID\\" + GuidText(described.classId);
    const std::wstring name(reinterpret_cast<const wchar_t*>(described.name.c_str()));
    // Each write runs only while status is still ERROR_SUCCESS, so the first error is the one
    // returned.
    LSTATUS status = SetValue(key, nullptr, name);
    if (status == ERROR_SUCCESS) {
        status = SetValue(key + L"\\InprocServer32", nullptr, path);
    }
    if (status == ERROR_SUCCESS) {
        status = SetValue(key + L"\\InprocServer32", L"ThreadingModel", L"Apartment");
    }
    if (status == ERROR_SUCCESS) {
        status = SetValue(key + L"\\TypeLib", nullptr, library);
    }
    if (status == ERROR_SUCCESS) {
        status = SetValue(key + L"\\Version", nullptr, L"1.0");
    }
    // Only the application class gets ProgIDs. The links run both ways: the CLSID key names both
    // ProgIDs, and each ProgID key leads back to the CLSID.
    if (status == ERROR_SUCCESS && name == kApplicationClass) {
        status = SetValue(key + L"\\ProgID", nullptr, kVersionedProgId);
        if (status == ERROR_SUCCESS) {
            status = SetValue(key + L"\\VersionIndependentProgID", nullptr, kProgId);
        }
        const std::wstring classId = GuidText(described.classId);
        for (const wchar_t* progId : {kProgId, kVersionedProgId}) {
            if (status == ERROR_SUCCESS) {
                status = SetValue(progId, nullptr, name);
            }
            if (status == ERROR_SUCCESS) {
                status = SetValue(std::wstring(progId) + L"\\CLSID", nullptr, classId);
            }
        }
        if (status == ERROR_SUCCESS) {
            status = SetValue(std::wstring(kProgId) + L"\\CurVer", nullptr, kVersionedProgId);
        }
    }
    return FromStatus(status);
}

void DeleteTree(const std::wstring& key) {
    // Results are ignored, so a key that is already gone does not stop the rest of the removal.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
    RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
}

}  // namespace

HRESULT RegisterServer() {
    try {
        const std::wstring path = ModulePath();
        ITypeLib* library = KestrelTypeLibrary();
        HRESULT hr = RegisterTypeLib(library, const_cast<wchar_t*>(path.c_str()), nullptr);
        if (FAILED(hr)) {
            return hr;
        }
        TLIBATTR* attributes = nullptr;
        library->GetLibAttr(&attributes);
        // Copied to a string before the attributes go back to the library, since the pointer is
        // invalid after that.
        const std::wstring libraryId = GuidText(attributes->guid);
        library->ReleaseTLibAttr(attributes);
        for (const auto& described : AllClasses()) {
            hr = RegisterClassKeys(described, path, libraryId);
            if (FAILED(hr)) {
                return hr;
            }
        }
        return S_OK;
    } catch (const std::exception&) {
        // Exceptions become an HRESULT here, because the caller sees only status codes.
        return SELFREG_E_CLASS;
    }
}

HRESULT UnregisterServer() {
    try {
        for (const auto& described : AllClasses()) {
            DeleteTree(L"CLSID\\" + GuidText(described.classId));
        }
        DeleteTree(kProgId);
        DeleteTree(kVersionedProgId);
        TLIBATTR* attributes = nullptr;
        ITypeLib* library = KestrelTypeLibrary();
        library->GetLibAttr(&attributes);
        HRESULT hr =
            UnRegisterTypeLib(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum,
                              attributes->lcid, attributes->syskind);
        library->ReleaseTLibAttr(attributes);
        // A registry access error from this last step counts as success; other failures reach the
        // caller.
        return hr == TYPE_E_REGISTRYACCESS ? S_OK : hr;
    } catch (const std::exception&) {
        return SELFREG_E_CLASS;
    }
}

}  // namespace kestrel::automation
