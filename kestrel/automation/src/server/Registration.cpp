#include "Registration.h"

#include <oleauto.h>
#include <olectl.h>

#include <cwchar>
#include <optional>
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

std::wstring ClassName(const ClassDescription& described) {
    return reinterpret_cast<const wchar_t*>(described.name.c_str());
}

std::wstring ModulePath() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(Module(), path, MAX_PATH);
    if (length == 0 || length == MAX_PATH) {
        throw std::runtime_error("module path");
    }
    return std::wstring(path, length);
}

// The type library's attributes, copied out of the library.
HRESULT LibraryAttributes(ITypeLib* library, TLIBATTR& attributes) {
    TLIBATTR* held = nullptr;
    const HRESULT hr = library->GetLibAttr(&held);
    if (FAILED(hr)) {
        return hr;
    }
    if (held == nullptr) {
        return E_UNEXPECTED;
    }
    attributes = *held;
    library->ReleaseTLibAttr(held);
    return S_OK;
}

// The key whose default value names the file that holds the type library for this platform.
std::wstring TypeLibraryPathKey(const TLIBATTR& attributes) {
    wchar_t version[40];
    std::swprintf(version, 40, L"\\%x.%x\\%lx\\", attributes.wMajorVerNum, attributes.wMinorVerNum,
                  static_cast<unsigned long>(attributes.lcid));
    return L"TypeLib\\" + GuidText(attributes.guid) + version +
           (attributes.syskind == SYS_WIN64 ? L"win64" : L"win32");
}

// Two paths name one file when they lead to the same volume and file index, whatever their
// spelling: case, short names, links.
struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information;
    const BOOL known = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    if (!known) {
        return std::nullopt;
    }
    return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                        information.nFileIndexLow};
}

// The path a key's default value names; nullopt when there is none. A REG_EXPAND_SZ value
// comes expanded, as a REG_SZ.
std::optional<std::wstring> RegisteredPath(const std::wstring& key) {
    constexpr DWORD kStrings = RRF_RT_REG_SZ;
    std::wstring data(MAX_PATH, L'\0');
    for (;;) {
        DWORD size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        const LSTATUS status = RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, kStrings,
                                            nullptr, data.data(), &size);
        if (status == ERROR_MORE_DATA) {
            data.resize(size / sizeof(wchar_t) + 1);
            continue;
        }
        if (status != ERROR_SUCCESS) {
            return std::nullopt;
        }
        data.resize(std::wcslen(data.c_str()));
        return data;
    }
}

// The file a registered type library's path names: the path itself, or for a library that is a
// resource of a module ("Kestrel.dll\2") the module.
std::optional<FileIdentity> IdentityOfLibrary(const std::wstring& path) {
    if (auto identity = IdentityOf(path)) {
        return identity;
    }
    const std::size_t separator = path.find_last_of(L'\\');
    if (separator == std::wstring::npos || separator + 1 == path.size() ||
        path.find_first_not_of(L"0123456789", separator + 1) != std::wstring::npos) {
        return std::nullopt;
    }
    return IdentityOf(path.substr(0, separator));
}

bool NamesFile(const std::wstring& key, const FileIdentity& file) {
    const auto path = RegisteredPath(key);
    return path && IdentityOfLibrary(*path) == file;
}

bool KeyExists(const std::wstring& key, REGSAM view = 0) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ | view, &handle) !=
        ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(handle);
    return true;
}

// On 64-bit Windows, 32-bit and 64-bit programs see their classes in two views of the registry
// but share the ProgIDs; on 32-bit Windows the flag is ignored and this is the one view.
bool RegisteredInOtherView(const std::wstring& classKey) {
    constexpr REGSAM kOtherView = sizeof(void*) == 8 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
    return KeyExists(classKey + L"\\InprocServer32", kOtherView);
}

LSTATUS DeleteTree(const std::wstring& key) {
    LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
    if (status == ERROR_SUCCESS) {
        status = RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
    }
    return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

// One value to write under HKEY_CLASSES_ROOT; a null name is the key's default value.
struct RegistryValue {
    std::wstring key;
    const wchar_t* name;
    std::wstring data;
};

// The platform's standard keys of an in-process class: its name, this DLL in the apartment
// threading model, its type library; and for the application object its ProgIDs. Each key's
// parent comes before it, so that a registration taken back can tell the keys it made.
std::vector<RegistryValue> ClassValues(const ClassDescription& described, const std::wstring& path,
                                       const std::wstring& library) {
    const std::wstring classId = GuidText(described.classId);
    const std::wstring key = L"CLSID\\" + classId;
    const std::wstring name = ClassName(described);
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

// A value as the registry held it: its type and bytes.
struct StoredValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

std::optional<StoredValue> ReadStored(const std::wstring& key, const wchar_t* name) {
    constexpr DWORD kAsStored = RRF_RT_ANY | RRF_NOEXPAND;
    StoredValue stored;
    DWORD size = 0;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, kAsStored, &stored.type, nullptr,
                     &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    stored.data.resize(size);
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, kAsStored, &stored.type,
                     stored.data.data(), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    stored.data.resize(size);
    return stored;
}

// What one registration has written, and what it replaced, so that a registration that fails
// part of the way can be taken back: new keys are deleted, replaced values restored, and the
// type library registered again to whichever file held it before. Taken back on destruction
// unless kept.
class PendingRegistration {
  public:
    explicit PendingRegistration(FileIdentity self) : self_(self) {}
    PendingRegistration(const PendingRegistration&) = delete;
    PendingRegistration& operator=(const PendingRegistration&) = delete;
    ~PendingRegistration() {
        if (!kept_) {
            TakeBack();
        }
    }

    HRESULT RegisterTypeLibrary(ITypeLib* library, const TLIBATTR& attributes,
                                const std::wstring& path) {
        typeLibraries_.push_back({attributes, RegisteredPath(TypeLibraryPathKey(attributes))});
        return RegisterTypeLib(library, const_cast<wchar_t*>(path.c_str()), nullptr);
    }

    HRESULT Write(const RegistryValue& value) {
        // Noted before writing: a write that fails may still have made its key.
        values_.push_back({value, ReadStored(value.key, value.name), !KeyExists(value.key)});
        const LSTATUS status = RegSetKeyValueW(
            HKEY_CLASSES_ROOT, value.key.c_str(), value.name, REG_SZ, value.data.c_str(),
            static_cast<DWORD>((value.data.size() + 1) * sizeof(wchar_t)));
        return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status);
    }

    void Keep() { kept_ = true; }

  private:
    struct WrittenValue {
        RegistryValue value;
        std::optional<StoredValue> replaced;
        bool keyMade;
    };
    struct RegisteredLibrary {
        TLIBATTR attributes;
        std::optional<std::wstring> previousPath;
    };

    void TakeBack() {
        for (auto written = values_.rbegin(); written != values_.rend(); ++written) {
            const RegistryValue& value = written->value;
            if (written->keyMade) {
                DeleteTree(value.key);
            } else if (written->replaced) {
                const StoredValue& replaced = *written->replaced;
                RegSetKeyValueW(HKEY_CLASSES_ROOT, value.key.c_str(), value.name, replaced.type,
                                replaced.data.data(), static_cast<DWORD>(replaced.data.size()));
            } else {
                RegDeleteKeyValueW(HKEY_CLASSES_ROOT, value.key.c_str(), value.name);
            }
        }
        for (auto library = typeLibraries_.rbegin(); library != typeLibraries_.rend(); ++library) {
            RestoreTypeLibrary(library->attributes, library->previousPath);
        }
    }

    void RestoreTypeLibrary(const TLIBATTR& attributes,
                            const std::optional<std::wstring>& previous) {
        if (previous && IdentityOfLibrary(*previous) == self_) {
            return;  // this file held it before, and still does
        }
        if (previous) {
            // Registered under the path exactly as it was written.
            ITypeLib* earlier = nullptr;
            if (SUCCEEDED(LoadTypeLibEx(previous->c_str(), REGKIND_NONE, &earlier))) {
                const HRESULT hr =
                    RegisterTypeLib(earlier, const_cast<wchar_t*>(previous->c_str()), nullptr);
                earlier->Release();
                if (SUCCEEDED(hr)) {
                    return;
                }
            }
        }
        UnRegisterTypeLib(attributes.guid, attributes.wMajorVerNum, attributes.wMinorVerNum,
                          attributes.lcid, attributes.syskind);
    }

    FileIdentity self_;
    std::vector<WrittenValue> values_;
    std::vector<RegisteredLibrary> typeLibraries_;
    bool kept_ = false;
};

}  // namespace

HRESULT RegisterServer() {
    try {
        const std::wstring path = ModulePath();
        const auto self = IdentityOf(path);
        if (!self) {
            return SELFREG_E_CLASS;
        }
        ITypeLib* library = KestrelTypeLibrary();
        TLIBATTR attributes;
        HRESULT hr = LibraryAttributes(library, attributes);
        if (FAILED(hr)) {
            return hr;
        }
        PendingRegistration registration(*self);
        hr = registration.RegisterTypeLibrary(library, attributes, path);
        if (FAILED(hr)) {
            return hr;
        }
        // The extension library, as "Kestrel.dll\2".
        TLIBATTR extensionAttributes;
        hr = LibraryAttributes(ExtensionTypeLibrary(), extensionAttributes);
        if (FAILED(hr)) {
            return hr;
        }
        hr = registration.RegisterTypeLibrary(ExtensionTypeLibrary(), extensionAttributes,
                                              ExtensionLibraryPath());
        if (FAILED(hr)) {
            return hr;
        }
        for (const auto& described : AllClasses()) {
            // Each class names the library it is declared in.
            const std::wstring libraryId = GuidText(described.libraryId);
            for (const auto& value : ClassValues(described, path, libraryId)) {
                hr = registration.Write(value);
                if (FAILED(hr)) {
                    return hr;
                }
            }
        }
        registration.Keep();
        return S_OK;
    } catch (const std::exception&) {
        return SELFREG_E_CLASS;
    }
}

// Removes only what names this very file: another copy's registration (an installed one, say,
// or the other platform's) stays whole.
HRESULT UnregisterServer() {
    try {
        const auto self = IdentityOf(ModulePath());
        if (!self) {
            return SELFREG_E_CLASS;
        }
        bool applicationRemoved = false;
        std::wstring applicationKey;
        for (const auto& described : AllClasses()) {
            const std::wstring key = L"CLSID\\" + GuidText(described.classId);
            if (!NamesFile(key + L"\\InprocServer32", *self)) {
                continue;
            }
            if (const LSTATUS status = DeleteTree(key); status != ERROR_SUCCESS) {
                return HRESULT_FROM_WIN32(status);
            }
            if (ClassName(described) == kApplicationClass) {
                applicationRemoved = true;
                applicationKey = key;
            }
        }
        if (applicationRemoved && !RegisteredInOtherView(applicationKey)) {
            for (const wchar_t* progId : {kProgId, kVersionedProgId}) {
                if (const LSTATUS status = DeleteTree(progId); status != ERROR_SUCCESS) {
                    return HRESULT_FROM_WIN32(status);
                }
            }
        }
        // The extension library first, then Kestrel's own; each only when it names this file.
        for (ITypeLib* library : {ExtensionTypeLibrary(), KestrelTypeLibrary()}) {
            TLIBATTR attributes;
            HRESULT hr = LibraryAttributes(library, attributes);
            if (FAILED(hr)) {
                return hr;
            }
            if (!NamesFile(TypeLibraryPathKey(attributes), *self)) {
                continue;
            }
            hr = UnRegisterTypeLib(attributes.guid, attributes.wMajorVerNum,
                                   attributes.wMinorVerNum, attributes.lcid, attributes.syskind);
            if (FAILED(hr)) {
                return hr;
            }
        }
        return S_OK;
    } catch (const std::exception&) {
        return SELFREG_E_CLASS;
    }
}

}  // namespace kestrel::automation
