#pragma once

#include <windows.h>

#include <oaidl.h>

#include <vector>

#include "kestrel/model/Text.h"

namespace kestrel::automation {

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

enum class ResultKind { None, Text, Interface };

struct ParameterDescription {
    ArgumentKind kind = ArgumentKind::Variant;
    IID interfaceId = IID_NULL;
    bool optional = false;
    bool hasDefault = false;
    // Every default in the library is a number or a Boolean.
    LONG defaultValue = 0;
};

// One operation of a class, found in one of the interfaces the class implements.
struct MemberDescription {
    DISPID id = 0;
    Text name;
    IID interfaceId = IID_NULL;
    SHORT vtableOffset = 0;
    std::vector<ParameterDescription> parameters;  // without the return value
    bool varArgs = false;
    ResultKind result = ResultKind::None;
};

// A class of the Kestrel type library: its identity, its interfaces (default first) and the
// operations a late-bound client may call on any of its objects.
struct ClassDescription {
    Text name;
    CLSID classId = CLSID_NULL;
    std::vector<IID> interfaces;
    std::vector<MemberDescription> members;
    ITypeInfo* typeInfo = nullptr;  // the coclass, which names the class for TypeName
    bool creatable = false;
};

// Kestrel's type library (resource 1 of this DLL), loaded once per process; not AddRef'ed.
ITypeLib* KestrelTypeLibrary();

// Every class of the type library, in its order.
const std::vector<ClassDescription>& AllClasses();

// The class of that name, or null when the type library has none (a private class).
const ClassDescription* DescribeClass(const Text& className);

}  // namespace kestrel::automation
