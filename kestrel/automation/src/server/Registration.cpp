#include "Registration.h"

#include <oleauto.h>
#include <olectl.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ServerLifetime.h"
#include "TypeDescriptions.h"

namespace kestrel::automation {
namespace {

constexpr wchar_t kProgId[] = L"Kestrel.Singletons";
constexpr wchar_t kVersionedProgId[] = L"Kestrel.Singletons.1";
constexpr wchar_t kApplicationClass[] = L"Singletons";

std::wstring GuidText(const GUID& guid) {
    wchar_t text[40];
    StringFromGUID2(guid, text, 40);
    return text;
}

std::wstring ModulePath() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(Module(), path, MAX_PATH);
    if (length == 0 || length == MAX_PATH) {
        throw std::runtime_error("module path");
    }
    return std::wstring(path, length);
}

// One value to write under HKEY_CLASSES_ROOT; a null name is the key's default value.
struct RegistryValue {
    std::wstring key;
    const wchar_t* name;
    std::wstring data;
};

// The platform's standard keys of an in-process class: its name, this DLL in the apartment
// threading model, its type library; and for the application object its ProgIDs.
std::vector<RegistryValue> ClassValues(const ClassDescription& described, const std::wstring& path,
                                       const std::wstring& library) {
    const std::wstring classId = GuidText(described.classId);
    const std::wstring key = L"CLSID\\" + classId;
    const std::wstring name(reinterpret_cast<const wchar_t*>(described.name.c_str()));
    std::vector<RegistryValue> values = {
        {key, nullptr, name},
        {key + L"\\InprocServer32", nullptr, path},
        {key + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {key + L"\\TypeLib", nullptr, library},
        {key + L"\\Version", nullptr, L"1.0"},
    };
    if (name == kApplicationClass) {
        values.insert(values.end(),
                      {
                          {key + L"\\ProgID", nullptr, kVersionedProgId},
                          {key + L"\\VersionIndependentProgID", nullptr, kProgId},
                          {kProgId, nullptr, name},
                          {std::wstring(kProgId) + L"\\CLSID", nullptr, classId},
                          {std::wstring(kProgId) + L"\\CurVer", nullptr, kVersionedProgId},
                          {kVersionedProgId, nullptr, name},
                          {std::wstring(kVersionedProgId) + L"\\CLSID", nullptr, classId},
                      });
    }
    return values;
}

HRESULT Write(const std::vector<RegistryValue>& values) {
    for (const auto& value : values) {
        LSTATUS status = RegSetKeyValueW(
            HKEY_CLASSES_ROOT, value.key.c_str(), value.name, REG_SZ, value.data.c_str(),
            static_cast<DWORD>((value.data.size() + 1) * sizeof(wchar_t)));
        if (status != ERROR_SUCCESS) {
            return HRESULT_FROM_WIN32(status);
        }
    }
    return S_OK;
}

void DeleteTree(const std::wstring& key) {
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
        const std::wstring libraryId = GuidText(attributes->guid);
        library->ReleaseTLibAttr(attributes);
        for (const auto& described : AllClasses()) {
            hr = Write(ClassValues(described, path, libraryId));
            if (FAILED(hr)) {
                return hr;
            }
        }
        return S_OK;
    } catch (const std::exception&) {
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
        // Nothing to remove is no failure: unregistering twice succeeds.
        return hr == TYPE_E_REGISTRYACCESS ? S_OK : hr;
    } catch (const std::exception&) {
        return SELFREG_E_CLASS;
    }
}

}  // namespace kestrel::automation
