#pragma once

#include <windows.h>

#include <oaidl.h>

#include <string>
#include <string_view>
#include <vector>

#include "EarlyBound.h"
#include "NameIndex.h"
#include "kestrel/model/Text.h"

namespace kestrel::automation {

struct MemberDescription;

// How a parameter of an operation travels, as its type in the type library says.
enum class ArgumentKind {
    Text,          // BSTR
    Boolean,       // VARIANT_BOOL
    Variant,       // VARIANT by value
    VariantByRef,  // VARIANT*
    LongByRef,     // an enumeration passed by reference
    Interface,     // one of the interfaces, as a pointer
    VarArgs,       // SAFEARRAY(VARIANT)*: the variable argument list
};

enum class ResultKind { None, Text, Variant, Long, Interface };

struct ParameterDescription {
    Text name;
    ArgumentKind kind = ArgumentKind::Variant;
    IID interfaceId = IID_NULL;
    bool optional = false;
    bool hasDefault = false;
    // Every default in the library is a number or a Boolean.
    LONG defaultValue = 0;
};

// The most parameters any operation declares; the dispatch keeps a call's arguments on the stack.
inline constexpr std::size_t kMaxParameters = 4;

// One late-bound call's arguments in declared order, after named ones have found their places:
// null where the caller passed nothing. Trailing arguments of a variable argument list stay
// where the caller put them (last argument first).
struct CallArguments {
    const VARIANT* declared[kMaxParameters] = {};
    const VARIANT* varArgs = nullptr;
    UINT varArgCount = 0;
};

// Runs one operation of the object with a late-bound call's arguments, converted to what the
// operation's own signature takes, and stores its result (when `result` is not null). A failure
// is reported as an HRESULT with the thread's error info set, as every COM method of ours does.
using Operation = HRESULT (*)(const EarlyBound& self, const MemberDescription& member,
                              const CallArguments& arguments, VARIANT* result);

// One operation of a class, found in one of the interfaces the class implements.
struct MemberDescription {
    DISPID id = 0;
    Text name;
    std::vector<ParameterDescription> parameters;  // without the return value
    bool varArgs = false;
    ResultKind result = ResultKind::None;
    Operation operation = nullptr;
};

// A class of the Kestrel type library: its identity, its interfaces (default first) and the
// operations a late-bound client may call on any of its objects.
struct ClassDescription {
    Text name;
    CLSID classId = CLSID_NULL;
    std::vector<IID> interfaces;
    std::vector<MemberDescription> members;
    NameIndex names;
    ITypeInfo* typeInfo = nullptr;  // the coclass, which names the class for TypeName
    bool creatable = false;
    // The type library the class is declared in: Kestrel's, or the extension library for a class
    // added since (whose interfaces are all the extension library's).
    GUID libraryId = GUID_NULL;

    const MemberDescription* Member(DISPID id) const;
    bool Implements(REFIID iid) const;
};

// Kestrel's type library (resource 1 of this DLL), loaded once per process; not AddRef'ed.
ITypeLib* KestrelTypeLibrary();

// The extension type library, KestrelExtensions 1.0 (TYPELIB resource 2 of this DLL): the
// interfaces added since the original libraries. Loaded with the other; not AddRef'ed.
inline constexpr int kExtensionLibraryResource = 2;
ITypeLib* ExtensionTypeLibrary();
// The path that loads and registers it: this DLL's, then "\2".
std::wstring ExtensionLibraryPath();

// Every class of Kestrel's type library, in its order, then every class of the extension library.
const std::vector<ClassDescription>& AllClasses();

// The class of that name, or null when the type library has none (a private class).
const ClassDescription* DescribeClass(std::u16string_view className);

}  // namespace kestrel::automation
