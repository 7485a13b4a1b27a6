// Loads both type libraries the way a client does and compares what they declare with the
// published identity of Kestrel: identifiers, versions, flags, dispatch identifiers, parameter
// names, variable argument lists and defaults.
#include <windows.h>

#include <oleauto.h>

#include <string>
#include <vector>

#include "Expect.h"
#include "KestrelInterfaces.h"

using namespace KestrelCom;

namespace {

Tally tally;

// One expected member. CheckMember looks it up by interface, name and kind, and compares the
// remaining fields with what the library declares.
struct MemberRow {
    const wchar_t* interfaceName;
    const wchar_t* member;
    MEMBERID id;
    INVOKEKIND kind;
    // In declared order and without the member's own name; empty when it takes no parameters.
    std::vector<std::wstring> parameters;
    bool varArgs;
};

// CheckLibrary applies these rows to both libraries. Identifiers are unique only within an
// interface: 0x60030002 is Or, As and Where on three different ones. Field has identifier 0, which
// Automation treats as the default member, so a client can call it without naming it.
const std::vector<MemberRow> kPublicMembers = {
    {L"SqlElement", L"ToSql", 0x60030000, INVOKE_FUNC, {}, false},
    {L"SqlCondition", L"And", 0x60030001, INVOKE_FUNC, {L"other"}, false},
    {L"SqlCondition", L"Or", 0x60030002, INVOKE_FUNC, {L"other"}, false},
    {L"SqlField", L"As", 0x60030002, INVOKE_FUNC, {L"Alias"}, false},
    {L"SqlField", L"Eq", 0x60030003, INVOKE_FUNC, {L"other"}, false},
    {L"SqlField", L"NotEq", 0x60030004, INVOKE_FUNC, {L"other"}, false},
    {L"SqlField", L"Lt", 0x60030005, INVOKE_FUNC, {L"other"}, false},
    {L"SqlField", L"Gt", 0x60030006, INVOKE_FUNC, {L"other"}, false},
    {L"SqlField", L"Lte", 0x60030007, INVOKE_FUNC, {L"other"}, false},
    {L"SqlField", L"Gte", 0x60030008, INVOKE_FUNC, {L"other"}, false},
    {L"SqlField", L"Like", 0x60030009, INVOKE_FUNC, {L"other"}, false},
    {L"SqlField", L"NotLike", 0x6003000A, INVOKE_FUNC, {L"other"}, false},
    {L"SqlField", L"In", 0x6003000B, INVOKE_FUNC, {L"list"}, true},
    {L"SqlField", L"NotIn", 0x6003000C, INVOKE_FUNC, {L"list"}, true},
    {L"SqlRelation", L"Where", 0x60030002, INVOKE_FUNC, {L"Condition"}, false},
    {L"SqlRelation", L"Select", 0x60030003, INVOKE_FUNC, {L"Fields"}, true},
    {L"SqlRelation", L"Join", 0x60030004, INVOKE_FUNC, {L"RightRel", L"JoinType"}, false},
    {L"SqlRelation", L"Alias", 0x68030001, INVOKE_PROPERTYGET, {}, false},
    {L"SqlRelation", L"Name", 0x68030000, INVOKE_PROPERTYGET, {}, false},
    {L"SqlRelation", L"Field", 0, INVOKE_FUNC, {L"Name"}, false},
    {L"SqlRelation", L"As", 0x60030005, INVOKE_FUNC, {L"Alias"}, false},
    {L"SqlRelation", L"Union", 0x60030006, INVOKE_FUNC, {L"other"}, false},
    {L"SqlRelation", L"UnionAll", 0x60030007, INVOKE_FUNC, {L"other"}, false},
    {L"SqlJoinBuilder", L"On", 0x60030000, INVOKE_FUNC, {L"Condition"}, false},
};

// Checked in Kestrel alone, through CheckClasses, because these members belong to the default
// interfaces of its classes.
const std::vector<MemberRow> kEntryMembers = {
    {L"_SQLStatic", L"Table", 0x60030000, INVOKE_FUNC, {L"Name"}, false},
    {L"_SQLStatic", L"Stringify", 0x60030001, INVOKE_FUNC, {L"Element"}, false},
    {L"_SQLStatic", L"Func", 0x60030002, INVOKE_FUNC, {L"Name", L"Arguments", L"Distinct"}, false},
    {L"_SQLStatic", L"Concat", 0x60030003, INVOKE_FUNC, {L"Arguments", L"Distinct"}, false},
    {L"_Singletons", L"SQL", 0x68030000, INVOKE_PROPERTYGET, {}, false},
};

struct ClassRow {
    const wchar_t* name;
    std::vector<std::wstring> interfaces;  // after the default interface
};

// The order within a row matters, as CheckClasses compares whole lists. An empty list means the
// class has its default interface and no other.
const std::vector<ClassRow> kClasses = {
    {L"SqlBinaryCondition", {L"SqlElement", L"SqlCondition"}},
    {L"SqlFieldImpl", {L"SqlElement", L"SqlField"}},
    {L"SqlJoin", {L"SqlElement", L"SqlRelation"}},
    {L"SqlJoinBuilderImpl", {L"SqlJoinBuilder"}},
    {L"SqlLiteral", {L"SqlElement"}},
    {L"SqlQueryImpl", {L"SqlElement", L"SqlRelation"}},
    {L"SqlRelationBase", {L"SqlRelation"}},
    {L"SqlTable", {L"SqlElement", L"SqlRelation"}},
    {L"SqlUnion", {L"SqlElement", L"SqlRelation"}},
    {L"SqlElementList", {L"SqlElement"}},
    {L"Grouping", {L"SqlElement", L"SqlCondition"}},
    {L"SQLStatic", {}},
    {L"Singletons", {}},
    {L"SqlNamedFunction", {L"SqlElement", L"SqlField"}},
    {L"SqlKeyword", {L"SqlElement"}},
};

// The two libraries must agree on these identifiers, since CheckLibrary compares each of them with
// the same constants.
const std::vector<std::pair<std::wstring, GUID>> kInterfaceIds = {
    {L"SqlElement", IID_SqlElement},
    {L"SqlCondition", IID_SqlCondition},
    {L"SqlField", IID_SqlField},
    {L"SqlRelation", IID_SqlRelation},
    {L"SqlJoinBuilder", IID_SqlJoinBuilder},
};

// MEMBERID_NIL asks for the name of the type itself. If no name comes back the result is empty,
// which matches none of the expected names.
std::wstring NameOf(ITypeInfo* info, MEMBERID id = MEMBERID_NIL) {
    BSTR name = nullptr;
    info->GetDocumentation(id, &name, nullptr, nullptr, nullptr);
    std::wstring result = name ? name : L"";
    SysFreeString(name);
    return result;
}

// The type info returned carries a reference that the caller must release; those passed over are
// released here. The comparison is case-sensitive, and null means no type has that name.
ITypeInfo* FindType(ITypeLib* library, const std::wstring& name) {
    UINT count = library->GetTypeInfoCount();
    for (UINT i = 0; i < count; ++i) {
        ITypeInfo* info = nullptr;
        if (SUCCEEDED(library->GetTypeInfo(i, &info))) {
            if (NameOf(info) == name) {
                return info;
            }
            info->Release();
        }
    }
    return nullptr;
}

// The copy outlives the release, but pointers inside it do not, so use only its plain fields such
// as flags, counts and the GUID.
TYPEATTR Attributes(ITypeInfo* info) {
    TYPEATTR* attr = nullptr;
    info->GetTypeAttr(&attr);
    TYPEATTR copy = *attr;
    info->ReleaseTypeAttr(attr);
    return copy;
}

// Finds the row's member by going through all functions of the interface, and checks it inside the
// loop. A missing interface ends the check after one failure; a missing member is reported once
// the loop is done.
void CheckMember(ITypeLib* library, const std::wstring& libraryName, const MemberRow& row) {
    std::string where = Narrow(libraryName + L" " + row.interfaceName + L"." + row.member);
    ITypeInfo* info = FindType(library, row.interfaceName);
    if (!tally.Expect(info != nullptr, where + ": interface present")) {
        return;
    }
    TYPEATTR attr = Attributes(info);
    tally.Equal(attr.typekind, TKIND_DISPATCH, where + ": dispatch view");
    // The mask is applied before comparing, so the three flags must all be set while any others
    // are left out of account.
    WORD flags = TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FDISPATCHABLE;
    tally.Equal(attr.wTypeFlags & flags, flags, where + ": dual, not extensible, dispatchable");
    bool found = false;
    for (UINT i = 0; i < attr.cFuncs; ++i) {
        FUNCDESC* desc = nullptr;
        info->GetFuncDesc(i, &desc);
        // The kind is compared as well, because the accessors of one property share a name and an
        // identifier.
        if (NameOf(info, desc->memid) == row.member && desc->invkind == row.kind) {
            found = true;
            tally.Equal(desc->memid, row.id, where + ": dispatch identifier");
            // A count of -1 is how a type library marks a last parameter that takes a variable
            // argument list.
            tally.Equal(desc->cParamsOpt == -1, row.varArgs, where + ": variable argument list");
            // GetNames puts the member's own name first, hence one slot more than there are
            // parameters. For In, with one parameter, the two slots receive In and list, and the
            // loop below starts at 1 to skip the first.
            std::vector<BSTR> names(desc->cParams + 1);
            UINT got = 0;
            info->GetNames(desc->memid, names.data(), static_cast<UINT>(names.size()), &got);
            std::vector<std::wstring> parameters;
            for (UINT n = 1; n < got; ++n) {
                parameters.push_back(names[n]);
            }
            // The strings belong to the caller, the member's name at index 0 included. They were
            // copied above, so they can be freed before the comparison.
            for (UINT n = 0; n < got; ++n) {
                SysFreeString(names[n]);
            }
            tally.Expect(parameters == row.parameters, where + ": parameter names");
            for (SHORT p = 0; p < desc->cParams; ++p) {
                const PARAMDESC& param = desc->lprgelemdescParam[p].paramdesc;
                // Positions count from 0, so these are JoinType of Join and Distinct of Func and
                // Concat. A default on any other parameter is a failure, so a member that gains
                // one must be added here. One side is made a wstring so that the characters are
                // compared and not the pointers.
                bool expectsDefault = (row.member == std::wstring(L"Join") && p == 1) ||
                                      (std::wstring(row.member) == L"Func" && p == 2) ||
                                      (std::wstring(row.member) == L"Concat" && p == 1);
                bool hasDefault = (param.wParamFlags & PARAMFLAG_FHASDEFAULT) != 0;
                tally.Equal(hasDefault, expectsDefault,
                            where + ": default of parameter " + std::to_string(p));
                // pparamdescex is only valid when the default flag is set, so it must not be read
                // outside this test.
                if (hasDefault && expectsDefault) {
                    VARIANT value;
                    VariantInit(&value);
                    // Converting to a long lets one comparison serve both the Boolean and the
                    // enumeration: false and InnerJoin both become 0.
                    VariantChangeType(&value, &param.pparamdescex->varDefaultValue, 0, VT_I4);
                    tally.Equal(V_I4(&value), 0, where + ": default value is 0 / false");
                    tally.Expect((param.wParamFlags & PARAMFLAG_FOPT) != 0, where + ": optional");
                }
            }
            if (std::wstring(row.member) == L"Join") {
                // Index 1 is the second parameter. Pointer is the only thing asked of its type;
                // what it points to is not compared.
                const TYPEDESC& type = desc->lprgelemdescParam[1].tdesc;
                tally.Equal(type.vt, VT_PTR, where + ": JoinType passed by reference");
            }
        }
        info->ReleaseFuncDesc(desc);
    }
    tally.Expect(found, where + ": member present");
    info->Release();
}

// Collects the constants in declared order and compares the whole list, so an extra, missing,
// renamed or reordered one fails just as a wrong value does.
void CheckEnumeration(ITypeLib* library, const std::wstring& libraryName) {
    std::string where = Narrow(libraryName + L" SqlJoinTypes");
    ITypeInfo* info = FindType(library, L"SqlJoinTypes");
    if (!tally.Expect(info != nullptr, where + ": present")) {
        return;
    }
    TYPEATTR attr = Attributes(info);
    tally.Equal(attr.typekind, TKIND_ENUM, where + ": an enumeration");
    std::vector<std::pair<std::wstring, LONG>> values;
    for (UINT i = 0; i < attr.cVars; ++i) {
        VARDESC* var = nullptr;
        info->GetVarDesc(i, &var);
        // The value is owned by the description, so it has to be read before the release on the
        // next line.
        values.emplace_back(NameOf(info, var->memid), V_I4(var->lpvarValue));
        info->ReleaseVarDesc(var);
    }
    std::vector<std::pair<std::wstring, LONG>> expected = {{L"InnerJoin", 0}, {L"LeftJoin", 1}};
    tally.Expect(values == expected, where + ": InnerJoin = 0, LeftJoin = 1");
    info->Release();
}

// The predeclared-instance flag is set on the compiled library after widl, so make sure it
// landed on the application object and on no other type info of either library.
void CheckPredeclaredOnlyOnApplicationObject(ITypeLib* library, const std::wstring& libraryName) {
    UINT count = library->GetTypeInfoCount();
    for (UINT i = 0; i < count; ++i) {
        ITypeInfo* info = nullptr;
        if (FAILED(library->GetTypeInfo(i, &info))) {
            continue;
        }
        std::wstring name = NameOf(info);
        // The application object is only exempt here. That it does carry the flag is checked in
        // CheckClasses.
        if (libraryName != L"Kestrel" || name != L"Singletons") {
            tally.Expect((Attributes(info).wTypeFlags & TYPEFLAG_FPREDECLID) == 0,
                         Narrow(libraryName + L" " + name) + ": no predeclared instance");
        }
        info->Release();
    }
}

// A missing type yields GUID_NULL, which equals none of the published identifiers, so the caller's
// comparison fails without a separate test.
GUID GuidOf(ITypeLib* library, const std::wstring& name) {
    ITypeInfo* info = FindType(library, name);
    if (info == nullptr) {
        return GUID_NULL;
    }
    GUID guid = Attributes(info).guid;
    info->Release();
    return guid;
}

// The checks that both libraries share. The name given serves three ends: it is the name the
// library must declare, the prefix of the messages, and what exempts Singletons in Kestrel from
// the predeclared-instance check.
void CheckLibrary(ITypeLib* library, const std::wstring& name, WORD major, WORD minor,
                  const GUID& libraryId) {
    std::string where = Narrow(name);
    TLIBATTR* attr = nullptr;
    library->GetLibAttr(&attr);
    tally.Expect(attr->guid == libraryId, where + ": library identifier");
    tally.Equal(attr->wMajorVerNum, major, where + ": major version");
    tally.Equal(attr->wMinorVerNum, minor, where + ": minor version");
    tally.Equal(attr->lcid, 0u, where + ": neutral locale");
    library->ReleaseTLibAttr(attr);
    BSTR libraryName = nullptr;
    // Index -1 stands for the library itself and not for one of its types.
    library->GetDocumentation(-1, &libraryName, nullptr, nullptr, nullptr);
    tally.Equal(std::wstring(libraryName), name, where + ": name");
    SysFreeString(libraryName);
    for (const auto& row : kPublicMembers) {
        CheckMember(library, name, row);
    }
    for (const auto& [interfaceName, iid] : kInterfaceIds) {
        tally.Expect(GuidOf(library, interfaceName) == iid,
                     where + ": identifier of " + Narrow(interfaceName));
    }
    CheckEnumeration(library, name);
    CheckPredeclaredOnlyOnApplicationObject(library, name);
}

// Applies to Kestrel alone: its classes, their default interfaces and the entry members. A missing
// class costs one failure and the loop goes on with the next.
void CheckClasses(ITypeLib* library) {
    for (const auto& row : kClasses) {
        std::string where = "Kestrel class " + Narrow(row.name);
        ITypeInfo* info = FindType(library, row.name);
        if (!tally.Expect(info != nullptr, where + ": present")) {
            continue;
        }
        TYPEATTR attr = Attributes(info);
        tally.Equal(attr.typekind, TKIND_COCLASS, where + ": a class");
        bool application = std::wstring(row.name) == L"Singletons";
        // Comparing with the Boolean tests both directions: Singletons must have the flag, and
        // every other class in the table must lack it. The next two checks work the same way.
        tally.Equal((attr.wTypeFlags & TYPEFLAG_FCANCREATE) != 0, application,
                    where + ": creatable only if the application object");
        tally.Equal((attr.wTypeFlags & TYPEFLAG_FAPPOBJECT) != 0, application,
                    where + ": application object");
        tally.Equal((attr.wTypeFlags & TYPEFLAG_FPREDECLID) != 0, application,
                    where + ": predeclared instance only if the application object");
        tally.Expect((attr.wTypeFlags & (TYPEFLAG_FHIDDEN | TYPEFLAG_FRESTRICTED)) == 0,
                     where + ": public");
        std::vector<std::wstring> interfaces;
        for (UINT i = 0; i < attr.cImplTypes; ++i) {
            HREFTYPE reference;
            ITypeInfo* implemented = nullptr;
            // A class refers to its interfaces by handle, so each takes two steps: index to
            // handle, then handle to type info. The latter holds a reference, released at the end
            // of the pass.
            info->GetRefTypeOfImplType(i, &reference);
            info->GetRefTypeInfo(reference, &implemented);
            interfaces.push_back(NameOf(implemented));
            INT flags = 0;
            info->GetImplTypeFlags(i, &flags);
            // Clients that name only the class get its default interface, which must come first.
            // Only this one has to be hidden; the flags of the public interfaces are checked in
            // CheckMember.
            if (i == 0) {
                tally.Expect((flags & IMPLTYPEFLAG_FDEFAULT) != 0, where + ": default first");
                TYPEATTR defaultAttr = Attributes(implemented);
                WORD expected = TYPEFLAG_FHIDDEN | TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE |
                                TYPEFLAG_FDISPATCHABLE;
                tally.Equal(defaultAttr.wTypeFlags & expected, expected,
                            where + ": default interface hidden, dual, not extensible");
            }
            implemented->Release();
        }
        // The default interface is the class name with an underscore in front, so SqlTable must
        // list _SqlTable, SqlElement, SqlRelation, in that order.
        std::vector<std::wstring> expected = {std::wstring(L"_") + row.name};
        expected.insert(expected.end(), row.interfaces.begin(), row.interfaces.end());
        tally.Expect(interfaces == expected, where + ": interfaces in order");
        info->Release();
    }
    // The one check here that wants a lookup to fail. If the type is found after all, its
    // reference still has to be released.
    ITypeInfo* hidden = FindType(library, L"ExpressionsImpl");
    tally.Expect(hidden == nullptr, "ExpressionsImpl is absent");
    if (hidden != nullptr) {
        hidden->Release();
    }
    for (const auto& row : kEntryMembers) {
        CheckMember(library, L"Kestrel", row);
    }
    BSTR help = nullptr;
    library->GetDocumentation(-1, nullptr, &help, nullptr, nullptr);
    tally.Equal(std::wstring(help ? help : L""), std::wstring(L"SQL Generator Library"),
                "Kestrel help string");
    SysFreeString(help);
    tally.Expect(GuidOf(library, L"Singletons") == CLSID_Singletons, "Singletons identifier");
    tally.Expect(GuidOf(library, L"_SqlTable") == IID__SqlTable, "_SqlTable identifier");
}

}  // namespace

// Arguments: the path of Kestrel.dll and of KestrelTypes.tlb.
int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::printf("usage: TypeLibraryCheck Kestrel.dll KestrelTypes.tlb\n");
        return 2;
    }
    ITypeLib* kestrel = nullptr;
    ITypeLib* types = nullptr;
    // If the first library fails to load, the second is not tried, and the checks below never run
    // with a null pointer.
    if (!tally.Expect(SUCCEEDED(LoadTypeLib(argv[1], &kestrel)), "Kestrel loads") ||
        !tally.Expect(SUCCEEDED(LoadTypeLib(argv[2], &types)), "KestrelTypes loads")) {
        return tally.Finish();
    }
    CheckLibrary(kestrel, L"Kestrel", 1, 0, LIBID_Kestrel);
    TLIBATTR* attr = nullptr;
    types->GetLibAttr(&attr);
    // The identifier is read from the library and compared with the published one below.
    // CheckLibrary then receives the value read, so its own identifier check cannot fail for this
    // library; the comparison here is the one that counts.
    GUID typesId = attr->guid;
    types->ReleaseTLibAttr(attr);
    GUID expectedTypesId{};
    CLSIDFromString(KESTRELTYPES_LIBID, &expectedTypesId);
    tally.Expect(typesId == expectedTypesId && typesId != LIBID_Kestrel, "KestrelTypes identifier");
    CheckLibrary(types, L"KestrelTypes", 2, 0, typesId);
    CheckClasses(kestrel);
    types->Release();
    kestrel->Release();
    return tally.Finish();
}
