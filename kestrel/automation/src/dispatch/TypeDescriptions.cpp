#include "TypeDescriptions.h"

#include "ComHandles.h"
#include "ComText.h"
#include "Operations.h"
#include "ServerLifetime.h"
#include "kestrel/model/Errors.h"

namespace kestrel::automation {
namespace {

// The type library is part of this DLL, so a description it cannot give is a broken build.
[[noreturn]] void Unreadable() {
    throw KestrelError(TYPE_E_INVALIDSTATE, u"Kestrel's type library cannot be read");
}

void Check(HRESULT hr) {
    if (FAILED(hr)) {
        Unreadable();
    }
}

// Releases a description the type library lent out.
class FuncDescription {
  public:
    FuncDescription(ITypeInfo* info, UINT index) : owner_(info) {
        Check(owner_->GetFuncDesc(index, &desc_));
    }
    ~FuncDescription() { owner_->ReleaseFuncDesc(desc_); }
    FuncDescription(const FuncDescription&) = delete;
    FuncDescription& operator=(const FuncDescription&) = delete;
    const FUNCDESC& operator*() const { return *desc_; }

  private:
    ITypeInfo* owner_;
    FUNCDESC* desc_ = nullptr;
};

class TypeAttributes {
  public:
    explicit TypeAttributes(ITypeInfo* info) : owner_(info) { Check(owner_->GetTypeAttr(&attr_)); }
    ~TypeAttributes() { owner_->ReleaseTypeAttr(attr_); }
    TypeAttributes(const TypeAttributes&) = delete;
    TypeAttributes& operator=(const TypeAttributes&) = delete;
    const TYPEATTR* operator->() const { return attr_; }

  private:
    ITypeInfo* owner_;
    TYPEATTR* attr_ = nullptr;
};

ComPtr<ITypeInfo> Referenced(ITypeInfo* owner, HREFTYPE reference) {
    ComPtr<ITypeInfo> referenced;
    Check(owner->GetRefTypeInfo(reference, referenced.Put()));
    return referenced;
}

ParameterDescription DescribeParameter(ITypeInfo* owner, const ELEMDESC& element) {
    ParameterDescription parameter;
    const TYPEDESC& type = element.tdesc;
    USHORT flags = element.paramdesc.wParamFlags;
    parameter.optional = (flags & PARAMFLAG_FOPT) != 0;
    if ((flags & PARAMFLAG_FHASDEFAULT) != 0 && element.paramdesc.pparamdescex != nullptr) {
        ScopedVariant number;
        if (SUCCEEDED(VariantChangeType(
                number.Get(), &element.paramdesc.pparamdescex->varDefaultValue, 0, VT_I4))) {
            parameter.hasDefault = true;
            parameter.defaultValue = V_I4(number.Get());
        }
    }
    switch (type.vt) {
        case VT_BSTR:
            parameter.kind = ArgumentKind::Text;
            return parameter;
        case VT_BOOL:
            parameter.kind = ArgumentKind::Boolean;
            return parameter;
        case VT_VARIANT:
            parameter.kind = ArgumentKind::Variant;
            return parameter;
        case VT_DISPATCH:
            // The extension library's parameters: any object of ours.
            parameter.kind = ArgumentKind::Interface;
            parameter.interfaceId = IID_IDispatch;
            return parameter;
        case VT_PTR:
            break;
        default:
            Unreadable();
    }
    const TYPEDESC& target = *type.lptdesc;
    if (target.vt == VT_VARIANT) {
        parameter.kind = ArgumentKind::VariantByRef;
    } else if (target.vt == VT_SAFEARRAY) {
        parameter.kind = ArgumentKind::VarArgs;
    } else if (target.vt == VT_USERDEFINED) {
        ComPtr<ITypeInfo> referenced = Referenced(owner, target.hreftype);
        TypeAttributes attributes(referenced.Get());
        if (attributes->typekind == TKIND_ENUM) {
            parameter.kind = ArgumentKind::LongByRef;
        } else {
            parameter.kind = ArgumentKind::Interface;
            parameter.interfaceId = attributes->guid;
        }
    } else {
        Unreadable();
    }
    return parameter;
}

ResultKind DescribeResult(const ELEMDESC& element) {
    const TYPEDESC& type = element.tdesc;
    if (type.vt == VT_PTR) {
        switch (type.lptdesc->vt) {
            case VT_BSTR:
                return ResultKind::Text;
            case VT_VARIANT:
                return ResultKind::Variant;
            case VT_I4:
                return ResultKind::Long;
            default:
                break;
        }
    }
    return ResultKind::Interface;
}

// The operation's name followed by its parameters' names (the return value's last, if named).
std::vector<Text> NamesOf(ITypeInfo* interfaceInfo, const FUNCDESC& desc) {
    const std::size_t size = static_cast<std::size_t>(desc.cParams) + 1;
    std::vector<BSTR> received(size, nullptr);
    // Room for all of them first, so that nothing can fail before each has its owner.
    std::vector<Bstr> names;
    names.reserve(size);
    UINT count = 0;
    HRESULT hr =
        interfaceInfo->GetNames(desc.memid, received.data(), static_cast<UINT>(size), &count);
    for (BSTR name : received) {
        names.push_back(Bstr::Take(name));
    }
    Check(hr);
    std::vector<Text> texts;
    texts.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        texts.push_back(i < count ? FromBstr(names[i].Get()) : Text());
    }
    return texts;
}

// Adds the operations of one interface (its vtable view, for the slots) to the class. An
// extension interface's operation whose name the class already has is left out: the original
// names come first.
void AddMembers(ITypeInfo* interfaceInfo, const IID& interfaceId, ClassDescription& described,
                bool extension = false) {
    TypeAttributes attributes(interfaceInfo);
    constexpr int kDispatchSlots = 7;
    for (UINT index = 0; index < attributes->cFuncs; ++index) {
        FuncDescription function(interfaceInfo, index);
        const FUNCDESC& desc = *function;
        MemberDescription member;
        member.id = desc.memid;
        member.varArgs = desc.cParamsOpt == -1;
        member.operation = FindOperation(
            interfaceId, desc.oVft / static_cast<int>(sizeof(void*)) - kDispatchSlots);
        std::vector<Text> names = NamesOf(interfaceInfo, desc);
        member.name = names[0];
        for (SHORT p = 0; p < desc.cParams; ++p) {
            const ELEMDESC& element = desc.lprgelemdescParam[p];
            if ((element.paramdesc.wParamFlags & PARAMFLAG_FRETVAL) != 0) {
                member.result = DescribeResult(element);
            } else {
                member.parameters.push_back(DescribeParameter(interfaceInfo, element));
                member.parameters.back().name = names[static_cast<std::size_t>(p) + 1];
            }
        }
        if (member.operation == nullptr || member.parameters.size() > kMaxParameters) {
            Unreadable();
        }
        if (extension && (described.names.Find(member.name) != DISPID_UNKNOWN ||
                          described.Member(member.id) != nullptr)) {
            continue;
        }
        described.names.Add(member.name, member.id);
        described.members.push_back(std::move(member));
    }
}

ClassDescription DescribeCoclass(ComPtr<ITypeInfo> coclass, const GUID& libraryId) {
    ClassDescription described;
    Bstr name;
    Check(coclass->GetDocumentation(MEMBERID_NIL, name.Put(), nullptr, nullptr, nullptr));
    described.name = FromBstr(name.Get());
    TypeAttributes attributes(coclass.Get());
    described.classId = attributes->guid;
    described.creatable = (attributes->wTypeFlags & TYPEFLAG_FCANCREATE) != 0;
    for (UINT index = 0; index < attributes->cImplTypes; ++index) {
        HREFTYPE reference;
        Check(coclass->GetRefTypeOfImplType(index, &reference));
        ComPtr<ITypeInfo> implemented = Referenced(coclass.Get(), reference);
        TypeAttributes implementedAttributes(implemented.Get());
        // A dual interface appears as its dispatch view; its operations and their slots are on
        // the vtable view behind it.
        ComPtr<ITypeInfo> vtableView = implemented;
        HREFTYPE vtableReference;
        if (implementedAttributes->typekind == TKIND_DISPATCH &&
            SUCCEEDED(implemented->GetRefTypeOfImplType(-1, &vtableReference))) {
            vtableView = Referenced(implemented.Get(), vtableReference);
        }
        described.interfaces.push_back(implementedAttributes->guid);
        AddMembers(vtableView.Get(), implementedAttributes->guid, described);
    }
    described.typeInfo = coclass.Detach();
    described.libraryId = libraryId;
    return described;
}

GUID LibraryId(ITypeLib* library) {
    TLIBATTR* attributes = nullptr;
    Check(library->GetLibAttr(&attributes));
    const GUID id = attributes->guid;
    library->ReleaseTLibAttr(attributes);
    return id;
}

// The dual interface's vtable view.
ComPtr<ITypeInfo> VtableView(ComPtr<ITypeInfo> info) {
    HREFTYPE vtableReference;
    TypeAttributes attributes(info.Get());
    if (attributes->typekind == TKIND_DISPATCH &&
        SUCCEEDED(info->GetRefTypeOfImplType(-1, &vtableReference))) {
        return Referenced(info.Get(), vtableReference);
    }
    return info;
}

// Adds the extension interfaces that extend one of the class's original interfaces, in the
// order of their list, after the original ones.
void AddExtensions(ITypeLib* extensions, ClassDescription& described) {
    const std::size_t originalInterfaces = described.interfaces.size();
    for (const ExtensionInterface& extension : ExtensionInterfaces()) {
        bool extended = false;
        for (std::size_t index = 0; index < originalInterfaces; ++index) {
            extended = extended || described.interfaces[index] == *extension.extends;
        }
        if (!extended) {
            continue;
        }
        ComPtr<ITypeInfo> info;
        Check(extensions->GetTypeInfoOfGuid(*extension.interfaceId, info.Put()));
        described.interfaces.push_back(*extension.interfaceId);
        AddMembers(VtableView(std::move(info)).Get(), *extension.interfaceId, described, true);
    }
}

// Adds the original interfaces a class of the extension library answers (SqlCase is a field),
// after its own: their members come from Kestrel's own type library.
void AddOriginalInterfaces(ITypeLib* original, ClassDescription& described) {
    for (const IID* interfaceId : OriginalInterfacesOf(described.name)) {
        ComPtr<ITypeInfo> info;
        Check(original->GetTypeInfoOfGuid(*interfaceId, info.Put()));
        described.interfaces.push_back(*interfaceId);
        AddMembers(VtableView(std::move(info)).Get(), *interfaceId, described, true);
    }
}

struct Library {
    ITypeLib* typeLibrary = nullptr;
    ITypeLib* extensionLibrary = nullptr;
    std::vector<ClassDescription> classes;
};

Library LoadLibraryDescription() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(Module(), path, MAX_PATH);
    ComPtr<ITypeLib> typeLibrary;
    ComPtr<ITypeLib> extensionLibrary;
    if (length == 0 || length == MAX_PATH) {
        Unreadable();
    }
    Check(LoadTypeLibEx(path, REGKIND_NONE, typeLibrary.Put()));
    Check(LoadTypeLibEx(ExtensionLibraryPath().c_str(), REGKIND_NONE, extensionLibrary.Put()));
    Library library;
    // Kestrel's classes, each with the extension interfaces of its original interfaces; then any
    // class the extension library declares itself (an object added since).
    for (ITypeLib* declaring : {typeLibrary.Get(), extensionLibrary.Get()}) {
        const GUID libraryId = LibraryId(declaring);
        UINT count = declaring->GetTypeInfoCount();
        for (UINT index = 0; index < count; ++index) {
            TYPEKIND kind;
            if (FAILED(declaring->GetTypeInfoType(index, &kind)) || kind != TKIND_COCLASS) {
                continue;
            }
            ComPtr<ITypeInfo> coclass;
            Check(declaring->GetTypeInfo(index, coclass.Put()));
            library.classes.push_back(DescribeCoclass(std::move(coclass), libraryId));
            AddOriginalInterfaces(typeLibrary.Get(), library.classes.back());
            AddExtensions(extensionLibrary.Get(), library.classes.back());
        }
    }
    library.typeLibrary = typeLibrary.Detach();
    library.extensionLibrary = extensionLibrary.Detach();
    return library;
}

// Read once and kept for the life of the process: the type library never changes.
const Library& TheLibrary() {
    static const Library library = LoadLibraryDescription();
    return library;
}

}  // namespace

const MemberDescription* ClassDescription::Member(DISPID id) const {
    for (const auto& member : members) {
        if (member.id == id) {
            return &member;
        }
    }
    return nullptr;
}

bool ClassDescription::Implements(REFIID iid) const {
    for (const auto& implemented : interfaces) {
        if (implemented == iid) {
            return true;
        }
    }
    return false;
}

ITypeLib* KestrelTypeLibrary() {
    return TheLibrary().typeLibrary;
}

ITypeLib* ExtensionTypeLibrary() {
    return TheLibrary().extensionLibrary;
}

std::wstring ExtensionLibraryPath() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(Module(), path, MAX_PATH);
    if (length == 0 || length == MAX_PATH) {
        Unreadable();
    }
    return std::wstring(path, length) + L"\\" + std::to_wstring(kExtensionLibraryResource);
}

const std::vector<ClassDescription>& AllClasses() {
    return TheLibrary().classes;
}

const ClassDescription* DescribeClass(std::u16string_view className) {
    for (const auto& described : AllClasses()) {
        if (described.name == className) {
            return &described;
        }
    }
    return nullptr;
}

}  // namespace kestrel::automation
