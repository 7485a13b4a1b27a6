/*
 * Turns the type library embedded in the DLL into plain tables for late binding, registration and
 * class lookup. The first request through a public function loads the library and walks its
 * coclasses, their interfaces, functions and parameters; the result then stays in one static
 * object. Descriptions borrowed during the walk sit in small guards that hand them back on scope
 * exit. A parameter type outside the handled set throws std::runtime_error out of that first
 * request, so callers must expect an exception.
 */
#include "TypeDescriptions.h"

#include <stdexcept>

#include "ComText.h"
#include "ServerLifetime.h"

namespace kestrel::automation {
namespace {

// Releases a description the type library lent out.
struct FuncDescription {
    // Not AddRef'ed, so the type information must outlive this guard.
    ITypeInfo* owner;
    FUNCDESC* desc = nullptr;
    FuncDescription(ITypeInfo* info, UINT index) : owner(info) {
        // When the constructor throws, the destructor does not run, so a description that was
        // never obtained is not released.
        if (FAILED(owner->GetFuncDesc(index, &desc))) {
            throw std::runtime_error("unreadable function description");
        }
    }
    ~FuncDescription() { owner->ReleaseFuncDesc(desc); }
    FuncDescription(const FuncDescription&) = delete;
    FuncDescription& operator=(const FuncDescription&) = delete;
};

// Same guard for type attributes: the owner is borrowed, and copying is barred because two copies
// would release the attributes twice.
struct TypeAttributes {
    ITypeInfo* owner;
    TYPEATTR* attr = nullptr;
    explicit TypeAttributes(ITypeInfo* info) : owner(info) {
        if (FAILED(owner->GetTypeAttr(&attr))) {
            throw std::runtime_error("unreadable type attributes");
        }
    }
    ~TypeAttributes() { owner->ReleaseTypeAttr(attr); }
    TypeAttributes(const TypeAttributes&) = delete;
    TypeAttributes& operator=(const TypeAttributes&) = delete;
};

// The type a user-defined type reference stands for: an enumeration or an interface.
struct ReferencedType {
    TYPEKIND kind;
    GUID guid;
};

ReferencedType Resolve(ITypeInfo* owner, HREFTYPE reference) {
    ITypeInfo* referenced = nullptr;
    if (FAILED(owner->GetRefTypeInfo(reference, &referenced))) {
        throw std::runtime_error("unresolvable type reference");
    }
    TYPEKIND kind;
    GUID guid;
    {
        TypeAttributes attributes(referenced);
        kind = attributes.attr->typekind;
        guid = attributes.attr->guid;
    }
    referenced->Release();
    return {kind, guid};
}

// Maps a declared type to the way its argument travels. Simple types are decided by the outer type
// alone; a pointer is decided by what it points to, and a user-defined target also needs its
// reference resolved to tell an enumeration from an interface.
ParameterDescription DescribeParameter(ITypeInfo* owner, const ELEMDESC& element) {
    ParameterDescription parameter;
    const TYPEDESC& type = element.tdesc;
    USHORT flags = element.paramdesc.wParamFlags;
    parameter.optional = (flags & PARAMFLAG_FOPT) != 0;
    if ((flags & PARAMFLAG_FHASDEFAULT) != 0 && element.paramdesc.pparamdescex != nullptr) {
        VARIANT number;
        VariantInit(&number);
        // Brings the default to a LONG whatever its stored type: a Boolean default of VARIANT_TRUE
        // becomes -1, a short 2 becomes 2. If the conversion fails, hasDefault stays false and the
        // parameter counts as having none.
        if (SUCCEEDED(VariantChangeType(&number, &element.paramdesc.pparamdescex->varDefaultValue,
                                        0, VT_I4))) {
            parameter.hasDefault = true;
            parameter.defaultValue = V_I4(&number);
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
        case VT_PTR:
            break;
        default:
            throw std::runtime_error("parameter type not used by the library");
    }
    const TYPEDESC& target = *type.lptdesc;
    if (target.vt == VT_VARIANT) {
        parameter.kind = ArgumentKind::VariantByRef;
    } else if (target.vt == VT_SAFEARRAY) {
        parameter.kind = ArgumentKind::VarArgs;
    } else if (target.vt == VT_USERDEFINED) {
        ReferencedType referenced = Resolve(owner, target.hreftype);
        if (referenced.kind == TKIND_ENUM) {
            parameter.kind = ArgumentKind::LongByRef;
        } else {
            parameter.kind = ArgumentKind::Interface;
            parameter.interfaceId = referenced.guid;
        }
    } else {
        throw std::runtime_error("parameter type not used by the library");
    }
    return parameter;
}

// A return value is declared as a pointer to the result, so a string appears as VT_PTR to VT_BSTR.
// Whatever else is declared is taken to be an interface pointer.
ResultKind DescribeResult(const ELEMDESC& element) {
    const TYPEDESC& type = element.tdesc;
    if (type.vt == VT_PTR && type.lptdesc->vt == VT_BSTR) {
        return ResultKind::Text;
    }
    return ResultKind::Interface;
}

// Adds the operations of one interface (its vtable view, for the offsets) to the class.
void AddMembers(ITypeInfo* interfaceInfo, const IID& interfaceId, ClassDescription& described) {
    TypeAttributes attributes(interfaceInfo);
    // The vtable view counts only the functions its interface declares itself, so inherited
    // IUnknown and IDispatch methods do not become members.
    for (UINT index = 0; index < attributes.attr->cFuncs; ++index) {
        FuncDescription function(interfaceInfo, index);
        const FUNCDESC& desc = *function.desc;
        MemberDescription member;
        member.id = desc.memid;
        member.interfaceId = interfaceId;
        member.vtableOffset = desc.oVft;
        // A type library marks a variable argument list by setting the count of optional
        // parameters to -1.
        member.varArgs = desc.cParamsOpt == -1;
        BSTR name = nullptr;
        UINT count = 0;
        interfaceInfo->GetNames(desc.memid, &name, 1, &count);
        member.name = FromBstr(name);
        SysFreeString(name);
        for (SHORT p = 0; p < desc.cParams; ++p) {
            const ELEMDESC& element = desc.lprgelemdescParam[p];
            // The return value is an ordinary last parameter in the vtable signature. It is split
            // off here, so a function declared with a BSTR and a BSTR* return value ends up with
            // one parameter and a Text result.
            if ((element.paramdesc.wParamFlags & PARAMFLAG_FRETVAL) != 0) {
                member.result = DescribeResult(element);
            } else {
                member.parameters.push_back(DescribeParameter(interfaceInfo, element));
            }
        }
        described.members.push_back(std::move(member));
    }
}

ClassDescription DescribeCoclass(ITypeInfo* coclass) {
    ClassDescription described;
    described.typeInfo = coclass;
    // This reference belongs to the description and is what keeps typeInfo valid after
    // LoadLibraryDescription releases its own.
    coclass->AddRef();
    BSTR name = nullptr;
    coclass->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
    described.name = FromBstr(name);
    SysFreeString(name);
    TypeAttributes attributes(coclass);
    described.classId = attributes.attr->guid;
    described.creatable = (attributes.attr->wTypeFlags & TYPEFLAG_FCANCREATE) != 0;
    for (UINT index = 0; index < attributes.attr->cImplTypes; ++index) {
        HREFTYPE reference;
        ITypeInfo* implemented = nullptr;
        if (FAILED(coclass->GetRefTypeOfImplType(index, &reference)) ||
            FAILED(coclass->GetRefTypeInfo(reference, &implemented))) {
            throw std::runtime_error("unreadable class");
        }
        IID interfaceId;
        ITypeInfo* vtableView = implemented;
        {
            TypeAttributes implementedAttributes(implemented);
            interfaceId = implementedAttributes.attr->guid;
            // A dual interface appears as its dispatch view; its operations and their
            // offsets are on the vtable view behind it.
            HREFTYPE vtableReference;
            if (implementedAttributes.attr->typekind == TKIND_DISPATCH &&
                SUCCEEDED(implemented->GetRefTypeOfImplType(-1, &vtableReference))) {
                implemented->GetRefTypeInfo(vtableReference, &vtableView);
            } else {
                // Both branches leave vtableView with a reference of its own, so the two Release
                // calls below balance even when it is the same pointer as implemented.
                vtableView->AddRef();
            }
        }
        // Kept in the coclass's order, which the default-first rule of ClassDescription relies on.
        described.interfaces.push_back(interfaceId);
        AddMembers(vtableView, interfaceId, described);
        vtableView->Release();
        implemented->Release();
    }
    return described;
}

struct Library {
    ITypeLib* typeLibrary = nullptr;
    std::vector<ClassDescription> classes;
};

Library LoadLibraryDescription() {
    Library library;
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(Module(), path, MAX_PATH);
    // REGKIND_NONE loads the library without registering it, so the descriptions are available
    // before the server is registered and while it is being removed.
    if (length == 0 || length == MAX_PATH ||
        FAILED(LoadTypeLibEx(path, REGKIND_NONE, &library.typeLibrary))) {
        throw std::runtime_error("type library not found");
    }
    UINT count = library.typeLibrary->GetTypeInfoCount();
    for (UINT index = 0; index < count; ++index) {
        TYPEKIND kind;
        // Interfaces and enumerations are skipped here; they are read only through the classes
        // that refer to them.
        if (FAILED(library.typeLibrary->GetTypeInfoType(index, &kind)) || kind != TKIND_COCLASS) {
            continue;
        }
        ITypeInfo* coclass = nullptr;
        if (SUCCEEDED(library.typeLibrary->GetTypeInfo(index, &coclass))) {
            library.classes.push_back(DescribeCoclass(coclass));
            coclass->Release();
        }
    }
    return library;
}

// Read once and kept for the life of the process: the type library never changes.
const Library& TheLibrary() {
    // Initialization of a local static is thread-safe, and if loading throws, the next call tries
    // again.
    static const Library library = LoadLibraryDescription();
    return library;
}

}  // namespace

ITypeLib* KestrelTypeLibrary() {
    return TheLibrary().typeLibrary;
}

const std::vector<ClassDescription>& AllClasses() {
    return TheLibrary().classes;
}

// Compares names exactly, in library order. The returned pointer stays valid for the life of the
// process because the vector is never changed after loading.
const ClassDescription* DescribeClass(const Text& className) {
    for (const auto& described : AllClasses()) {
        if (described.name == className) {
            return &described;
        }
    }
    return nullptr;
}

}  // namespace kestrel::automation
