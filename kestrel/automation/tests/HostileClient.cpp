// Kestrel through IDispatch as a careless or hostile client calls it: every kind of odd Variant in
// every parameter of every operation, wrong argument counts, named arguments, property puts,
// null pointers where the platform allows none, objects that claim every interface. Each call
// must give a proper HRESULT (an exception with its EXCEPINFO filled in), never crash the host.
// Groups that could crash run in a child process of this program, so that a crash is reported
// as one failure of that group. Also: reference counts balance, and memory stays flat.
//
// Usage: HostileClient              runs everything, the groups in children
//        HostileClient <group>      runs one group in this process
#include <windows.h>

#include <objbase.h>
#include <oleauto.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ClientObjects.h"
#include "ComHandles.h"
#include "CountedObject.h"
#include "Expect.h"
#include "Impostor.h"
#include "KestrelInterfaces.h"
#include "ProcessMemory.h"

using namespace KestrelCom;

using kestrel::automation::Bstr;
using kestrel::automation::ComPtr;
using kestrel::automation::CountedObject;
using kestrel::automation::ScopedVariant;

namespace {

// Shared by every group and by RunInChild. In a child process it counts that group's own checks;
// in the parent it counts two checks for each group, that the child started and that it ended with
// code 0.
Tally tally;

// ----- Values -------------------------------------------------------------------------------

VARIANT Make(VARTYPE type) {
    // VariantInit sets only the type to VT_EMPTY, so a caller that asks for a type and stores no
    // value depends on the zeroed value here. "null BSTR", "null array" and the null references in
    // OddValues are made this way.
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = type;
    return v;
}

// Owns nothing, so such a Variant may be copied as a plain struct and cleared any number of times.
VARIANT Long(LONG value) {
    VARIANT v = Make(VT_I4);
    V_I4(&v) = value;
    return v;
}

// The Variant owns a new BSTR, which the one who clears it frees; Invoke does so for its
// arguments. SysAllocString stops at the first NUL, so texts with NULs inside go through TextOf.
VARIANT Text(const wchar_t* text) {
    VARIANT v = Make(VT_BSTR);
    V_BSTR(&v) = SysAllocString(text);
    return v;
}

VARIANT TextOf(const std::wstring& text) {
    VARIANT v = Make(VT_BSTR);
    // The explicit length carries embedded NULs along: the four characters a, NUL, b, NUL give a
    // BSTR of length 4, where Text would give one of length 1.
    V_BSTR(&v) = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return v;
}

// Takes a reference of its own, so the caller keeps and later releases the one it had. The pointer
// is stored as it stands, without QueryInterface: with VT_DISPATCH it is read back as an
// IDispatch, so the object passed must really be one at that address. Null makes the Variant a
// script knows as Nothing.
VARIANT ObjectValue(IUnknown* object, VARTYPE type = VT_DISPATCH) {
    VARIANT v = Make(type);
    V_UNKNOWN(&v) = object;
    if (object != nullptr) {
        object->AddRef();
    }
    return v;
}

// Each bound is a count followed by the lowest index: {3, -5} means three elements at -5, -4 and
// -3. The Variant's type is built from the same element type as the array, a match that
// TextsCalledVariants breaks on purpose. The array belongs to the Variant.
VARIANT Array(VARTYPE elementType, std::vector<SAFEARRAYBOUND> bounds) {
    VARIANT v = Make(static_cast<VARTYPE>(VT_ARRAY | elementType));
    V_ARRAY(&v) = SafeArrayCreate(elementType, static_cast<UINT>(bounds.size()), bounds.data());
    return v;
}

// ----- A client's objects -----------------------------------------------------------------

// Answers IUnknown only.
class UnknownOnly final : public CountedObject<IUnknown, IID_IUnknown> {
  private:
    // Private, so the object cannot stand on the stack or be deleted directly; its life ends
    // through Release.
    ~UnknownOnly() override = default;
};

// ----- Calls --------------------------------------------------------------------------------

struct Outcome {
    // Starts as a failure that Proper does not accept, so an Outcome that no call has filled in
    // cannot pass for an answer.
    HRESULT hr = E_FAIL;
    EXCEPINFO exception{};
    UINT argumentError = 0;
    ScopedVariant result;
    Outcome() = default;
    // The three exception strings are owned here and freed in the destructor; a copy would free
    // them a second time.
    Outcome(const Outcome&) = delete;
    Outcome& operator=(const Outcome&) = delete;
    ~Outcome() {
        // The caller of IDispatch::Invoke must free the strings of the EXCEPINFO. SysFreeString
        // ignores null, so this also holds for calls that raised no exception.
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
    }
};

DISPID IdOf(IDispatch* object, const wchar_t* name) {
    // Stays DISPID_UNKNOWN if the name is not found, and a call with that identifier then fails in
    // the check that uses it. The HRESULT of the lookup is not kept, so tests of the lookup itself
    // call GetIDsOfNames directly.
    DISPID id = DISPID_UNKNOWN;
    auto* names = const_cast<LPOLESTR>(name);
    object->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id);
    return id;
}

// Arguments in call order; named ones after the positional ones, with their identifiers.
void Invoke(IDispatch* object, DISPID id, std::vector<VARIANT> arguments, Outcome& outcome,
            WORD flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET,
            std::vector<DISPID> namedIds = {}) {
    // rgvarg holds named arguments first (in namedIds order), then positional ones last first.
    std::size_t positional = arguments.size() - namedIds.size();
    // Takes over the arguments: the caller must not clear or reuse them. With arguments {a, b, n}
    // and one named identifier, positional is 2 and stored becomes {n, b, a}. There must be at
    // least as many arguments as named identifiers, or the unsigned subtraction above wraps.
    std::vector<VARIANT> stored;
    for (std::size_t i = positional; i < arguments.size(); ++i) {
        stored.push_back(arguments[i]);
    }
    // The test comes before the decrement, so the unsigned index runs from positional - 1 down to
    // 0, and the loop is skipped when there are no positional arguments.
    for (std::size_t i = positional; i-- > 0;) {
        stored.push_back(arguments[i]);
    }
    // The elements of stored are plain copies of the Variants, sharing their strings, arrays and
    // objects. Only one of the two vectors may be cleared afterwards, and that is arguments.
    DISPPARAMS params{stored.data(), namedIds.data(), static_cast<UINT>(stored.size()),
                      static_cast<UINT>(namedIds.size())};
    outcome.hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                outcome.result.Put(), &outcome.exception, &outcome.argumentError);
    // Clearing comes after the call, when the callee no longer reads them. A result that still
    // needs an argument must by now hold its own copy or reference. VariantClear leaves alone what
    // a VT_BYREF Variant points at.
    for (auto& argument : arguments) {
        VariantClear(&argument);
    }
}

// A result a client can act on: success, or one of the failures IDispatch defines, and an
// exception always with its number and description.
bool Proper(const Outcome& outcome) {
    // S_FALSE, E_FAIL, E_UNEXPECTED and other codes not listed fall to the default and count as
    // improper, even where they signal success.
    switch (outcome.hr) {
        case S_OK:
        case DISP_E_TYPEMISMATCH:
        case DISP_E_PARAMNOTOPTIONAL:
        case DISP_E_BADPARAMCOUNT:
        case DISP_E_PARAMNOTFOUND:
        case DISP_E_MEMBERNOTFOUND:
        case DISP_E_UNKNOWNNAME:
        case DISP_E_UNKNOWNINTERFACE:
        case E_INVALIDARG:
        case E_POINTER:
            return true;
        case DISP_E_EXCEPTION:
            // The number is looked for in scode alone: an exception that set only wCode would
            // leave scode at 0, which is no failure, and be refused here.
            return FAILED(outcome.exception.scode) &&
                   outcome.exception.bstrDescription != nullptr &&
                   SysStringLen(outcome.exception.bstrDescription) > 0;
        default:
            return false;
    }
}

std::string Hex(HRESULT hr) {
    // "0x", eight digits and the terminator take 11 of the 16 characters. S_OK reads 0x00000000.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

// The objects every group calls, made through the application object as a script makes them.
struct Objects {
    ComPtr<IDispatch> application;
    ComPtr<IDispatch> sql;
    ComPtr<IDispatch> table;
    ComPtr<IDispatch> field;
    ComPtr<IDispatch> condition;
    ComPtr<IDispatch> builder;

    // Moves the object out of the Outcome. Detach leaves the result empty, so the Outcome's
    // destructor does not release the reference that now belongs to the returned pointer. Any
    // result that is not VT_DISPATCH, a failed call's included, gives a null pointer.
    static ComPtr<IDispatch> Take(Outcome& outcome) {
        if (V_VT(outcome.result.Get()) != VT_DISPATCH) {
            return {};
        }
        VARIANT taken = outcome.result.Detach();
        return ComPtr<IDispatch>(V_DISPATCH(&taken));
    }

    // Looks the name up on each call and folds failure into a null pointer, dropping the HRESULT.
    // Checks that need the exact error use Invoke with their own Outcome.
    ComPtr<IDispatch> Call(IDispatch* object, const wchar_t* name, std::vector<VARIANT> arguments) {
        Outcome outcome;
        Invoke(object, IdOf(object, name), std::move(arguments), outcome);
        return Take(outcome);
    }

    // The order matters, since each object comes from one made before it: the application gives
    // SQL, SQL the tables, the Orders table a field, the field a condition, and the two tables a
    // join left without its On. COM must be initialised on this thread first. The other checks
    // rely on these exact names and on the condition being Id = 5.
    bool Make() {
        if (FAILED(CoCreateInstance(CLSID_Singletons, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                    application.PutVoid()))) {
            return false;
        }
        sql = Call(application.Get(), L"SQL", {});
        table = Call(sql.Get(), L"Table", {Text(L"Orders")});
        field = Call(table.Get(), L"Field", {Text(L"Id")});
        condition = Call(field.Get(), L"Eq", {Long(5)});
        ComPtr<IDispatch> other = Call(sql.Get(), L"Table", {Text(L"Customers")});
        builder = Call(table.Get(), L"Join", {ObjectValue(other.Get())});
        return sql && table && field && condition && builder;
    }

    // The pointers are borrowed, so the list must not outlive this Objects. The names serve only
    // the failure messages.
    std::vector<std::pair<const char*, IDispatch*>> All() const {
        return {{"Singletons", application.Get()},
                {"SQLStatic", sql.Get()},
                {"SqlTable", table.Get()},
                {"SqlFieldImpl", field.Get()},
                {"SqlBinaryCondition", condition.Get()},
                {"SqlJoinBuilderImpl", builder.Get()}};
    }
};

// Renders by identifier 0x60030000, without a name lookup. A failure comes back as text in angle
// brackets, such as "<failed>", which no expected SQL equals, so a comparison fails and its
// message shows why. A caller that expects the failure itself passes hr.
std::wstring SqlOf(IDispatch* object, HRESULT* hr = nullptr) {
    Outcome outcome;
    Invoke(object, 0x60030000, {}, outcome);
    if (hr != nullptr) {
        *hr = outcome.hr;
    }
    if (outcome.hr != S_OK || V_VT(outcome.result.Get()) != VT_BSTR) {
        return L"<" +
               std::wstring(outcome.exception.bstrDescription != nullptr
                                ? outcome.exception.bstrDescription
                                : L"failed") +
               L">";
    }
    return V_BSTR(outcome.result.Get());
}

// ----- Odd values ---------------------------------------------------------------------------

struct OddValue {
    const char* what;
    // A maker, not a stored Variant, because Invoke clears its arguments: each call needs a fresh
    // string, array or object.
    std::function<VARIANT()> make;
};

std::vector<OddValue> OddValues() {
    // Static because the Variants returned point at these after this function has ended, and
    // because the lambdas can then name them without a capture.
    static VARIANT target = Long(7);
    static VARIANT referenceToReference;
    static VARIANT selfReference;
    // referenceToReference leads to selfReference, which leads to itself. Code that follows
    // VT_BYREF | VT_VARIANT until it meets a plain value would not come to an end on either, so a
    // reader must limit the steps it takes.
    V_VT(&referenceToReference) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&referenceToReference) = &selfReference;
    V_VT(&selfReference) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&selfReference) = &selfReference;
    // 42 values here and 21 arrays below make 63 for each parameter. They aim at the ends of
    // ranges, at values with no SQL form such as NaN, at null pointers behind a type that promises
    // data, and at array shapes a loop from 0 would miss.
    std::vector<OddValue> values = {
        {"Empty", [] { return Make(VT_EMPTY); }},
        {"Null", [] { return Make(VT_NULL); }},
        {"Integer -32768",
         [] {
             VARIANT v = Make(VT_I2);
             V_I2(&v) = -32768;
             return v;
         }},
        {"Long minimum", [] { return Long(std::numeric_limits<LONG>::min()); }},
        {"Single NaN",
         [] {
             VARIANT v = Make(VT_R4);
             V_R4(&v) = std::numeric_limits<float>::quiet_NaN();
             return v;
         }},
        {"Double infinity",
         [] {
             VARIANT v = Make(VT_R8);
             V_R8(&v) = -std::numeric_limits<double>::infinity();
             return v;
         }},
        {"Double NaN",
         [] {
             VARIANT v = Make(VT_R8);
             V_R8(&v) = std::numeric_limits<double>::quiet_NaN();
             return v;
         }},
        {"Currency maximum",
         [] {
             VARIANT v = Make(VT_CY);
             // Currency is a 64-bit integer scaled by 10,000, so this is 922337203685477.5807.
             V_CY(&v).int64 = std::numeric_limits<LONGLONG>::max();
             return v;
         }},
        {"Decimal maximum",
         [] {
             VARIANT v = Make(VT_DECIMAL);
             // The DECIMAL lies over the whole VARIANT, its reserved word over the type. Setting
             // the fields one by one keeps the VT_DECIMAL that Make stored; assigning a whole
             // DECIMAL would overwrite it. All 96 bits set with scale 28 and the negative sign
             // give -7.9228162514264337593543950335.
             V_DECIMAL(&v).Hi32 = 0xFFFFFFFF;
             V_DECIMAL(&v).Lo64 = 0xFFFFFFFFFFFFFFFFull;
             V_DECIMAL(&v).scale = 28;
             V_DECIMAL(&v).sign = DECIMAL_NEG;
             return v;
         }},
        {"Date far beyond range",
         [] {
             VARIANT v = Make(VT_DATE);
             // Automation dates count days from 30 December 1899 and end with the year 9999, a
             // little below 3,000,000. This value is a valid double that no calendar conversion
             // can take.
             V_DATE(&v) = 1e300;
             return v;
         }},
        {"Date NaN",
         [] {
             VARIANT v = Make(VT_DATE);
             V_DATE(&v) = std::numeric_limits<double>::quiet_NaN();
             return v;
         }},
        {"Date before year 100",
         [] {
             VARIANT v = Make(VT_DATE);
             // 1 January of the year 100, the earliest automation date, is day -657434; this lies
             // more than a century before it.
             V_DATE(&v) = -700000.5;
             return v;
         }},
        {"null BSTR", [] { return Make(VT_BSTR); }},
        {"BSTR with embedded NULs", [] { return TextOf(std::wstring(L"a\0b\0", 4)); }},
        {"BSTR of a megabyte", [] { return TextOf(std::wstring(1 << 20, L'x')); }},
        {"BSTR with an unpaired surrogate",
         [] { return TextOf(std::wstring(1, wchar_t(0xD800))); }},
        {"odd VARIANT_BOOL",
         [] {
             VARIANT v = Make(VT_BOOL);
             // Neither VARIANT_TRUE, which is -1, nor VARIANT_FALSE, which is 0: code that
             // compares with one of them gets another answer than code that tests for nonzero.
             V_BOOL(&v) = 0x1234;
             return v;
         }},
        {"Error value",
         [] {
             VARIANT v = Make(VT_ERROR);
             V_ERROR(&v) = E_FAIL;
             return v;
         }},
        {"omitted marker",
         [] {
             VARIANT v = Make(VT_ERROR);
             // What an automation client passes in the place of an optional argument it leaves
             // out. It has the same type as the error value above, so only the code tells the two
             // apart.
             V_ERROR(&v) = DISP_E_PARAMNOTFOUND;
             return v;
         }},
        {"I1",
         [] {
             VARIANT v = Make(VT_I1);
             V_I1(&v) = -128;
             return v;
         }},
        {"UI8 maximum",
         [] {
             VARIANT v = Make(VT_UI8);
             V_UI8(&v) = std::numeric_limits<ULONGLONG>::max();
             return v;
         }},
        {"I8 minimum",
         [] {
             VARIANT v = Make(VT_I8);
             V_I8(&v) = std::numeric_limits<LONGLONG>::min();
             return v;
         }},
        {"UINT",
         [] {
             VARIANT v = Make(VT_UINT);
             // Above the largest LONG, 2147483647: read as signed, these bits would be -294967296.
             V_UINT(&v) = 4000000000u;
             return v;
         }},
        {"Nothing", [] { return ObjectValue(nullptr); }},
        {"IUnknown-only object",
         [] {
             IUnknown* object = new UnknownOnly();
             VARIANT v = ObjectValue(object, VT_UNKNOWN);
             // ObjectValue took its own reference, so this drops the one from creation. The
             // Variant is then the only owner, and clearing it destroys the object.
             object->Release();
             return v;
         }},
        {"object answering every interface",
         [] {
             IUnknown* object = MakeImpostor();
             VARIANT v = ObjectValue(object);
             object->Release();
             return v;
         }},
        {"null array", [] { return Make(VT_ARRAY | VT_VARIANT); }},
        {"empty array",
         [] {
             // One dimension with no elements: the upper bound is -1, below the lower bound 0.
             return Array(VT_VARIANT, {{0, 0}});
         }},
        {"array from -5",
         [] {
             VARIANT v = Array(VT_VARIANT, {{3, -5}});
             return v;
         }},
        {"array of 3 dimensions",
         [] {
             // 2 by 3 by 2 elements, each dimension with another lower bound: 1, -1 and 0.
             return Array(VT_I4, {{2, 1}, {3, -1}, {2, 0}});
         }},
        {"array of 60 dimensions",
         [] {
             // 60 dimensions of one element each, so the array holds a single Variant. Code that
             // keeps its indices in a small fixed buffer, or recurses by dimension, is what this
             // puts to the test.
             return Array(VT_VARIANT, std::vector<SAFEARRAYBOUND>(60, SAFEARRAYBOUND{1, 0}));
         }},
        {"array of arrays",
         [] {
             VARIANT outer = Array(VT_VARIANT, {{2, 0}});
             for (LONG i = 0; i < 2; ++i) {
                 VARIANT inner = Array(VT_BSTR, {{1, 0}});
                 // SafeArrayPutElement stores a copy of the Variant, inner array included, so
                 // inner remains this code's to clear.
                 SafeArrayPutElement(V_ARRAY(&outer), &i, &inner);
                 VariantClear(&inner);
             }
             return outer;
         }},
        {"reference to a Long",
         [] {
             VARIANT v = Make(VT_BYREF | VT_I4);
             // Points at the value inside the static target, which outlives the call; clearing the
             // reference does not touch it.
             V_I4REF(&v) = &V_I4(&target);
             return v;
         }},
        {"reference to a Long, null", [] { return Make(VT_BYREF | VT_I4); }},
        {"reference to a Variant, null", [] { return Make(VT_BYREF | VT_VARIANT); }},
        {"reference to a BSTR, null", [] { return Make(VT_BYREF | VT_BSTR); }},
        {"reference to an object, null", [] { return Make(VT_BYREF | VT_DISPATCH); }},
        {"reference to an array, null", [] { return Make(VT_BYREF | VT_ARRAY | VT_VARIANT); }},
        {"reference to a reference",
         [] {
             VARIANT v = Make(VT_BYREF | VT_VARIANT);
             V_VARIANTREF(&v) = &referenceToReference;
             return v;
         }},
        {"reference to itself", [] { return selfReference; }},
        {"record without record info", [] { return Make(VT_RECORD); }},
        {"type 0xFFF", [] { return Make(0xFFF); }},
    };
    // Two elements at indices 7 and 8 for each of 21 element types, left as SafeArrayCreate makes
    // them: zero numbers, null strings and objects, empty Variants.
    for (VARTYPE element :
         {VT_I2,       VT_I4,    VT_R4,   VT_R8,      VT_CY,      VT_DATE,    VT_BSTR,
          VT_DISPATCH, VT_ERROR, VT_BOOL, VT_VARIANT, VT_UNKNOWN, VT_DECIMAL, VT_I1,
          VT_UI1,      VT_UI2,   VT_UI4,  VT_I8,      VT_UI8,     VT_INT,     VT_UINT}) {
        // Captured by value: the loop variable is gone when the maker runs.
        values.push_back({"array of one element type", [element] {
                              return Array(element, {{2, 7}});
                          }});
    }
    return values;
}

// ----- Groups -------------------------------------------------------------------------------

// Every odd value in every parameter of every operation of every object; and the result of a
// call that succeeded must render, or fail properly.
void EveryValueEverywhere(Objects& objects) {
    const std::vector<OddValue> values = OddValues();
    int calls = 0;
    int improper = 0;
    for (auto [className, object] : objects.All()) {
        ComPtr<ITypeInfo> info;
        // Index 0 is the only type information an IDispatch object offers. The loop below takes it
        // to be that of a class, whose implemented types are its interfaces.
        object->GetTypeInfo(0, 0, info.Put());
        // The coclass's interfaces and their functions, as a client discovers them.
        TYPEATTR* attributes = nullptr;
        // Each GetTypeAttr and GetFuncDesc hands out memory that belongs to the type information.
        // It must go back through the matching Release call on the same ITypeInfo, before that
        // pointer is released.
        info->GetTypeAttr(&attributes);
        for (UINT i = 0; i < attributes->cImplTypes; ++i) {
            HREFTYPE reference;
            ComPtr<ITypeInfo> implemented;
            info->GetRefTypeOfImplType(i, &reference);
            info->GetRefTypeInfo(reference, implemented.Put());
            TYPEATTR* interfaceAttributes = nullptr;
            implemented->GetTypeAttr(&interfaceAttributes);
            for (UINT f = 0; f < interfaceAttributes->cFuncs; ++f) {
                FUNCDESC* function = nullptr;
                implemented->GetFuncDesc(f, &function);
                // Dispatch views list the IDispatch operations too; only ours matter.
                if (function->memid >= 0x60000000 && function->memid < 0x60030000) {
                    // The range skipped holds the members inherited from IUnknown and IDispatch.
                    // Identifier 0 lies below it and those from 0x60030000 or 0x68030000 at or
                    // above it, so such members stay in. The description must be given back on
                    // this path too.
                    implemented->ReleaseFuncDesc(function);
                    continue;
                }
                int parameters = function->cParams;
                // One parameter at a time takes the odd value. An operation with two parameters
                // gets 2 x 63 = 126 calls, and one without parameters gets none.
                for (int slot = 0; slot < parameters; ++slot) {
                    for (const auto& value : values) {
                        std::vector<VARIANT> arguments;
                        for (int p = 0; p < parameters; ++p) {
                            // The other places hold a plain text, so a refusal may also come from
                            // them where a text does not fit. That is why only a proper answer is
                            // asked for, not a particular one.
                            arguments.push_back(p == slot ? value.make() : Text(L"x"));
                        }
                        Outcome outcome;
                        Invoke(object, function->memid, std::move(arguments), outcome);
                        ++calls;
                        bool proper = Proper(outcome);
                        // Building an object may only store the value, so trouble with it can show
                        // up first when the object is rendered. A result that has no member
                        // 0x60030000 is accepted.
                        if (proper && V_VT(outcome.result.Get()) == VT_DISPATCH &&
                            V_DISPATCH(outcome.result.Get()) != nullptr) {
                            Outcome rendered;
                            Invoke(V_DISPATCH(outcome.result.Get()), 0x60030000, {}, rendered);
                            proper = rendered.hr == DISP_E_MEMBERNOTFOUND || Proper(rendered);
                        }
                        if (!proper) {
                            ++improper;
                            // Only failures are tallied one by one; the thousands of good answers
                            // show as the single check at the end. The code printed is that of the
                            // first call, so 0x00000000 here means that the call succeeded and
                            // rendering its result did not.
                            tally.Expect(false, std::string(className) + " member " +
                                                    Hex(function->memid) + " parameter " +
                                                    std::to_string(slot) + " with " + value.what +
                                                    ": " + Hex(outcome.hr));
                        }
                    }
                }
                implemented->ReleaseFuncDesc(function);
            }
            implemented->ReleaseTypeAttr(interfaceAttributes);
        }
        info->ReleaseTypeAttr(attributes);
    }
    // Guards against a loop that found nothing and so reported no failure. With 63 values for each
    // parameter, more than 1000 calls needs at least 16 parameters in all.
    tally.Expect(calls > 1000,
                 "the odd values reached every parameter (" + std::to_string(calls) + " calls)");
    tally.Equal(improper, 0, "every odd value got a proper answer");
}

// Null references in arguments: the operation refuses the argument, naming it.
void NullReferences(Objects& objects) {
    struct Case {
        const char* what;
        IDispatch* object;
        const wchar_t* member;
        VARTYPE type;
    };
    const Case cases[] = {
        {"Long by reference to Eq", objects.field.Get(), L"Eq", VT_BYREF | VT_I4},
        {"Variant by reference to Eq", objects.field.Get(), L"Eq", VT_BYREF | VT_VARIANT},
        {"Variant by reference to Table", objects.sql.Get(), L"Table", VT_BYREF | VT_VARIANT},
        {"BSTR by reference to Field", objects.table.Get(), L"Field", VT_BYREF | VT_BSTR},
        {"object by reference to Where", objects.table.Get(), L"Where", VT_BYREF | VT_DISPATCH},
        {"Variant by reference to In", objects.field.Get(), L"In", VT_BYREF | VT_VARIANT},
    };
    for (const auto& c : cases) {
        Outcome outcome;
        // With one argument, its index in rgvarg is 0, which is the index the refusal must name.
        Invoke(c.object, IdOf(c.object, c.member), {Make(c.type)}, outcome);
        tally.Expect(outcome.hr == DISP_E_TYPEMISMATCH && outcome.argumentError == 0,
                     std::string("null ") + c.what +
                         " is a type mismatch of argument 0: " + Hex(outcome.hr));
    }
    // Early-bound, a Variant whose reference is null is an invalid argument.
    ComPtr<SqlField> field = objects.field.As<SqlField>(IID_SqlField);
    ComPtr<SqlCondition> condition;
    // The vtable call has no dispatch layer to convert its arguments, so the operation sees the
    // null reference itself and answers E_INVALIDARG, where the late-bound call above answers
    // DISP_E_TYPEMISMATCH.
    tally.Equal(field->Eq(Make(VT_BYREF | VT_I4), condition.Put()), E_INVALIDARG,
                "early-bound Eq with a null reference");
}

// A null out-pointer anywhere is E_POINTER, never a write through it.
void NullOutPointers(Objects& objects) {
    ComPtr<SqlRelation> relation = objects.table.As<SqlRelation>(IID_SqlRelation);
    ComPtr<SqlField> field = objects.field.As<SqlField>(IID_SqlField);
    ComPtr<SqlElement> element = objects.field.As<SqlElement>(IID_SqlElement);
    ComPtr<_SQLStatic> sql = objects.sql.As<_SQLStatic>(IID__SQLStatic);
    Bstr name(L"Id");
    tally.Equal(relation->Field(name.Get(), nullptr), E_POINTER, "Field with a null result");
    tally.Equal(relation->get_Name(nullptr), E_POINTER, "Name with a null result");
    tally.Equal(field->Eq(Long(1), nullptr), E_POINTER, "Eq with a null result");
    // Both pointers are null here, and the null result is the one that must decide the answer.
    tally.Equal(field->In(nullptr, nullptr), E_POINTER, "In with a null result");
    tally.Equal(element->ToSql(nullptr), E_POINTER, "ToSql with a null result");
    tally.Equal(sql->Table(name.Get(), nullptr), E_POINTER, "Table with a null result");
    tally.Equal(objects.table->QueryInterface(IID_IUnknown, nullptr), E_POINTER,
                "QueryInterface with a null out-pointer");
    tally.Equal(objects.table->GetTypeInfoCount(nullptr), E_POINTER,
                "GetTypeInfoCount with a null out-pointer");
    tally.Equal(objects.table->GetTypeInfo(0, 0, nullptr), E_POINTER,
                "GetTypeInfo with a null out-pointer");
    ComPtr<ITypeInfo> info;
    // Only index 0 exists. The out-pointer is good this time, so the index alone causes the
    // refusal.
    tally.Equal(objects.table->GetTypeInfo(1, 0, info.Put()), DISP_E_BADINDEX,
                "GetTypeInfo of a bad index");

    // IDispatch's own optional pointers may all be null.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // Member 0x60030000 of the condition needs no arguments and has a text as its result. Without
    // a place for the result the call must still succeed and drop that text.
    tally.Equal(objects.condition->Invoke(0x60030000, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr,
                                          nullptr, nullptr),
                S_OK, "Invoke without result, exception or argument error");
    tally.Equal(objects.condition->Invoke(0x60030000, IID_NULL, 0, DISPATCH_METHOD, nullptr,
                                          nullptr, nullptr, nullptr),
                S_OK, "Invoke without parameters");
    // Says two arguments but gives no array: the count must not lead the callee to read through
    // the null pointer. A null DISPPARAMS, just above, counts instead as no arguments at all.
    DISPPARAMS missing{nullptr, nullptr, 2, 0};
    tally.Equal(objects.condition->Invoke(0x60030000, IID_NULL, 0, DISPATCH_METHOD, &missing,
                                          nullptr, nullptr, nullptr),
                E_INVALIDARG, "Invoke with a count of arguments but no arguments");

    // GetIDsOfNames with null arrays.
    auto* toSql = const_cast<LPOLESTR>(L"ToSql");
    DISPID id = 0;
    tally.Equal(objects.condition->GetIDsOfNames(IID_NULL, &toSql, 1, 0, nullptr), E_POINTER,
                "GetIDsOfNames with null identifiers");
    tally.Equal(objects.condition->GetIDsOfNames(IID_NULL, nullptr, 1, 0, &id), E_INVALIDARG,
                "GetIDsOfNames with null names");
    // The array of names is there and its one entry is null. That is an unknown name, unlike the
    // null array above, which is an invalid argument.
    LPOLESTR nullName = nullptr;
    tally.Equal(objects.condition->GetIDsOfNames(IID_NULL, &nullName, 1, 0, &id),
                DISP_E_UNKNOWNNAME, "GetIDsOfNames of a null name");
}

// What the dispatch answers for calls that cannot be made.
void RefusedCalls(Objects& objects) {
    struct Case {
        const char* what;
        IDispatch* object;
        DISPID id;
        WORD flags;
        int arguments;
        HRESULT expected;
    };
    // The arguments column is the number of texts passed. Identifier 0 on the table takes exactly
    // one, hence the refusals of two and of none. The last row is the one call that must succeed,
    // so the table also shows that the dispatch does not refuse everything.
    const Case cases[] = {
        {"unknown dispatch identifier", objects.table.Get(), 0x12345, DISPATCH_METHOD, 0,
         DISP_E_MEMBERNOTFOUND},
        {"property put on a method", objects.table.Get(), 0x60030005, DISPATCH_PROPERTYPUT, 1,
         DISP_E_MEMBERNOTFOUND},
        {"property putref on a property", objects.table.Get(), 0x68030001, DISPATCH_PROPERTYPUTREF,
         1, DISP_E_MEMBERNOTFOUND},
        {"no flags", objects.table.Get(), 0x68030001, 0, 0, DISP_E_MEMBERNOTFOUND},
        {"too many arguments", objects.table.Get(), 0, DISPATCH_METHOD, 2, DISP_E_BADPARAMCOUNT},
        {"too few arguments", objects.table.Get(), 0, DISPATCH_METHOD, 0, DISP_E_PARAMNOTOPTIONAL},
        {"no arguments to a property read", objects.table.Get(), 0x68030000, DISPATCH_PROPERTYGET,
         0, S_OK},
    };
    for (const auto& c : cases) {
        std::vector<VARIANT> arguments;
        for (int i = 0; i < c.arguments; ++i) {
            arguments.push_back(Text(L"a"));
        }
        Outcome outcome;
        Invoke(c.object, c.id, std::move(arguments), outcome, c.flags);
        tally.Expect(outcome.hr == c.expected, std::string(c.what) + ": " + Hex(outcome.hr));
    }

    // The reserved interface identifier must be IID_NULL.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    tally.Equal(objects.condition->Invoke(0x60030000, IID_IDispatch, 0, DISPATCH_METHOD, &none,
                                          nullptr, nullptr, nullptr),
                DISP_E_UNKNOWNINTERFACE, "Invoke with an interface identifier");
    // The lookup must check the reserved identifier as well, although the name itself is one it
    // knows.
    auto* toSql = const_cast<LPOLESTR>(L"ToSql");
    DISPID id = 0;
    tally.Equal(objects.condition->GetIDsOfNames(IID_IDispatch, &toSql, 1, 0, &id),
                DISP_E_UNKNOWNINTERFACE, "GetIDsOfNames with an interface identifier");

    // Error info is described for the interfaces the object answers, and only those.
    ComPtr<ISupportErrorInfo> errors = objects.table.As<ISupportErrorInfo>(IID_ISupportErrorInfo);
    tally.Equal(errors->InterfaceSupportsErrorInfo(IID_SqlRelation), S_OK,
                "error info on an interface of the class");
    // S_FALSE, not an error: the question was understood and the answer is no. The table has
    // SqlRelation but not SqlField.
    tally.Equal(errors->InterfaceSupportsErrorInfo(IID_SqlField), S_FALSE,
                "no error info on an interface the class lacks");
    tally.Equal(errors->InterfaceSupportsErrorInfo(IID_IStream), S_FALSE,
                "no error info on a foreign interface");
}

// A client's object that answers every interface, the library's private ones included, is
// still the client's: the library calls it through the public interfaces only.
void Impostors(Objects& objects) {
    // Keeps the creation reference for the whole function; each ObjectValue below adds another,
    // which Invoke releases.
    ComPtr<IUnknown> impostor(MakeImpostor());
    Outcome query;
    Invoke(objects.table.Get(), IdOf(objects.table.Get(), L"Where"), {ObjectValue(impostor.Get())},
           query);
    // Taking the condition and rendering it are separate steps: Where must succeed, and the
    // client's failure shows only when the query is asked for its text.
    tally.Equal(query.hr, S_OK, "an impostor is accepted as a condition");
    if (V_VT(query.result.Get()) == VT_DISPATCH) {
        HRESULT hr = S_OK;
        SqlOf(V_DISPATCH(query.result.Get()), &hr);
        tally.Equal(hr, DISP_E_EXCEPTION, "its failing ToSql fails the rendering");
    }
    Outcome stringified;
    Invoke(objects.sql.Get(), IdOf(objects.sql.Get(), L"Stringify"), {ObjectValue(impostor.Get())},
           stringified);
    // The client's own E_NOTIMPL must arrive in scode, not be replaced by a general error.
    tally.Expect(stringified.hr == DISP_E_EXCEPTION && stringified.exception.scode == E_NOTIMPL,
                 "Stringify of an impostor passes its failure on: " + Hex(stringified.hr));
    Outcome united;
    Invoke(objects.table.Get(), IdOf(objects.table.Get(), L"Union"), {ObjectValue(impostor.Get())},
           united);
    // No particular result is required of Union, only one that Proper accepts.
    tally.Expect(Proper(united), "Union with an impostor: " + Hex(united.hr));
}

// A client's element with no type information of its own.
class ClientElement : public ClientObject<SqlElement> {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = nullptr;
        // Only these three interfaces are answered, and one pointer serves them all, since
        // SqlElement extends IDispatch, which extends IUnknown. The out-pointer is cleared before
        // the refusal, as COM requires of a failed QueryInterface.
        if (iid != IID_IUnknown && iid != IID_IDispatch && iid != IID_SqlElement) {
            return E_NOINTERFACE;
        }
        *out = static_cast<SqlElement*>(this);
        AddRef();
        return S_OK;
    }
};

// Answers "x!", then "x!!", and so on: a text asked for twice in one statement shows.
class ChangingElement final : public ClientElement {
  public:
    HRESULT STDMETHODCALLTYPE ToSql(BSTR* result) override {
        // Counted before the text is built, so the first answer has one exclamation mark and the
        // second has two.
        ++asked;
        *result =
            SysAllocString((L"x" + std::wstring(static_cast<std::size_t>(asked), L'!')).c_str());
        return S_OK;
    }
    // Public so that ChangingClient can compare the number of calls with 1, besides looking at the
    // text.
    int asked = 0;
};

// Its text is the library's rendering of another element: its ToSql nests a rendering inside
// the one that asks it.
class RenderingElement final : public ClientElement {
  public:
    // Share leaves the caller its reference to inner; the element holds one of its own for as long
    // as it lives.
    explicit RenderingElement(IDispatch* inner) : inner_(ComPtr<IDispatch>::Share(inner)) {}
    HRESULT STDMETHODCALLTYPE ToSql(BSTR* result) override {
        const ComPtr<SqlElement> element = inner_.As<SqlElement>(IID_SqlElement);
        return element ? element->ToSql(result) : E_NOINTERFACE;
    }

  private:
    ComPtr<IDispatch> inner_;
};

// F(c2, G(c2), c2), G a client whose text renders G(c2): c2 is asked once in the statement,
// the nested rendering included, and stands with one text everywhere.
void ChangingClient(Objects& objects) {
    ComPtr<ChangingElement> changing(new ChangingElement);
    auto list = [](std::vector<IUnknown*> items) {
        // Each item ends up with one reference held by the array: ObjectValue adds one,
        // SafeArrayPutElement adds another for its copy, and VariantClear drops the first. The
        // array itself goes to Invoke through Call and is cleared there, so a list serves one call
        // only.
        VARIANT array = Array(VT_VARIANT, {{static_cast<ULONG>(items.size()), 0}});
        for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i) {
            VARIANT item = ObjectValue(items[static_cast<std::size_t>(i)]);
            SafeArrayPutElement(V_ARRAY(&array), &i, &item);
            VariantClear(&item);
        }
        return array;
    };
    ComPtr<IDispatch> inner =
        objects.Call(objects.sql.Get(), L"Func", {Text(L"G"), list({changing.Get()})});
    ComPtr<RenderingElement> rendering(new RenderingElement(inner.Get()));
    ComPtr<IDispatch> outer =
        objects.Call(objects.sql.Get(), L"Func",
                     {Text(L"F"), list({changing.Get(), rendering.Get(), changing.Get()})});
    // Without both objects there is nothing to render, and the checks below would go through a
    // null pointer.
    if (!tally.Expect(inner && outer, "the functions made")) {
        return;
    }
    const std::wstring text = SqlOf(outer.Get());
    // Asked afresh at each of its places, the element would give F(x!, G(x!!), x!!!). The equal
    // text shows that one answer was reused, also in the rendering that starts inside the client's
    // ToSql.
    tally.Expect(text == L"F(x!, G(x!), x!)",
                 "a changing client has one text: " + std::string(text.begin(), text.end()));
    tally.Equal(changing->asked, 1, "a changing client is asked once");
}

// Named arguments, as the platform's own type-library dispatch takes them.
void NamedArguments(Objects& objects) {
    IDispatch* sql = objects.sql.Get();
    const wchar_t* names[] = {L"Func", L"Name", L"Arguments", L"Distinct"};
    DISPID ids[4] = {};
    // The first name is the member and those after it are its parameters, whose identifiers are
    // their places from 0. So Func gives its own identifier, and Name, Arguments and Distinct give
    // 0, 1 and 2.
    HRESULT hr = sql->GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(names), 4, 0, ids);
    tally.Expect(hr == S_OK && ids[0] == 0x60030002 && ids[1] == 0 && ids[2] == 1 && ids[3] == 2,
                 "parameter names map to their places");
    const wchar_t* folded[] = {L"FUNC", L"distinct"};
    hr = sql->GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(folded), 2, 0, ids);
    tally.Expect(hr == S_OK && ids[1] == 2, "parameter names in any case");
    const wchar_t* unknown[] = {L"Func", L"Name", L"Nope"};
    hr = sql->GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(unknown), 3, 0, ids);
    // One unknown name fails the call as a whole, yet the names that are known still get their
    // identifiers, and the unknown one is marked DISPID_UNKNOWN.
    tally.Expect(hr == DISP_E_UNKNOWNNAME && ids[1] == 0 && ids[2] == DISPID_UNKNOWN,
                 "an unknown parameter name");
    const wchar_t* varArgs[] = {L"In", L"list"};
    hr = objects.field->GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(varArgs), 2, 0, ids);
    tally.Equal(hr, DISP_E_UNKNOWNNAME, "a variable argument list cannot be named");

    // The Arguments of Func: an array whose one element is the field Orders.Id. It is built anew
    // for each case because Invoke clears it.
    auto count = [&] {
        VARIANT list = Array(VT_VARIANT, {{1, 0}});
        LONG first = 0;
        VARIANT id = ObjectValue(objects.field.Get());
        SafeArrayPutElement(V_ARRAY(&list), &first, &id);
        VariantClear(&id);
        return list;
    };
    // A flag owns no memory, so this one Variant can be copied into several cases, each of which
    // clears its copy.
    VARIANT yes = Make(VT_BOOL);
    V_BOOL(&yes) = VARIANT_TRUE;
    struct Case {
        const char* what;
        std::vector<VARIANT> arguments;
        std::vector<DISPID> named;
        const wchar_t* expected;
    };
    // Named arguments stand last and pair up with the identifiers in order: in the first case 2 is
    // the flag, 1 the array and 0 the text. The third case leaves Distinct out, and its default
    // must give MAX without DISTINCT.
    Case cases[] = {
        {"all named, in another order",
         {yes, count(), Text(L"COUNT")},
         {2, 1, 0},
         L"COUNT(DISTINCT Orders.Id)"},
        {"positional first, then named",
         {Text(L"COUNT"), yes, count()},
         {2, 1},
         L"COUNT(DISTINCT Orders.Id)"},
        {"a default for the one not given", {count(), Text(L"MAX")}, {1, 0}, L"MAX(Orders.Id)"},
    };
    DISPID func = IdOf(sql, L"Func");
    for (auto& c : cases) {
        Outcome outcome;
        Invoke(sql, func, std::move(c.arguments), outcome, DISPATCH_METHOD, c.named);
        std::wstring text =
            outcome.hr == S_OK && V_VT(outcome.result.Get()) == VT_DISPATCH
                ? SqlOf(V_DISPATCH(outcome.result.Get()))
                : L"<" + std::wstring(Hex(outcome.hr).begin(), Hex(outcome.hr).end()) + L">";
        tally.Expect(text == c.expected,
                     std::string("named arguments, ") + c.what + ": " + Narrow(text));
    }

    struct Refused {
        const char* what;
        std::vector<VARIANT> arguments;
        std::vector<DISPID> named;
        HRESULT expected;
        UINT argumentError;
    };
    // argumentError is an index into rgvarg, where named arguments come first. "Given twice" is
    // stored as MAX, array, COUNT, so the offending MAX has index 0. "Named twice" is stored as A,
    // B, and B, the second for place 0, has index 1. In the last case only Distinct is given, and
    // the required Name is absent.
    Refused refusals[] = {
        {"given twice", {Text(L"COUNT"), count(), Text(L"MAX")}, {0}, DISP_E_PARAMNOTFOUND, 0},
        {"named twice", {Text(L"A"), Text(L"B")}, {0, 0}, DISP_E_PARAMNOTFOUND, 1},
        {"no such place", {Text(L"COUNT"), count(), yes}, {7}, DISP_E_PARAMNOTFOUND, 0},
        {"the one required left out", {yes}, {2}, DISP_E_PARAMNOTOPTIONAL, 0},
    };
    for (auto& r : refusals) {
        Outcome outcome;
        Invoke(sql, func, std::move(r.arguments), outcome, DISPATCH_METHOD, r.named);
        // Only DISP_E_PARAMNOTFOUND has to name an argument. A parameter left out has no place in
        // rgvarg, so its index is not compared.
        bool pointsAtArgument =
            r.expected != DISP_E_PARAMNOTFOUND || outcome.argumentError == r.argumentError;
        tally.Expect(outcome.hr == r.expected && pointsAtArgument,
                     std::string("named arguments refused, ") + r.what + ": " + Hex(outcome.hr));
    }

    // An optional enumeration by name.
    ComPtr<IDispatch> customers = objects.Call(sql, L"Table", {Text(L"Customers")});
    Outcome joined;
    // Identifiers {1, 0} give JoinType the Long 1 and RightRel the table. The value 1 must come
    // out as LEFT JOIN in the text below.
    Invoke(objects.table.Get(), IdOf(objects.table.Get(), L"Join"),
           {Long(1), ObjectValue(customers.Get())}, joined, DISPATCH_METHOD, {1, 0});
    ComPtr<IDispatch> builder = Objects::Take(joined);
    // Each step that fails leaves a different text, so the message tells whether Join, On or the
    // rendering went wrong.
    std::wstring text = L"<no join>";
    if (builder) {
        ComPtr<IDispatch> on =
            objects.Call(builder.Get(), L"On", {ObjectValue(objects.condition.Get())});
        text = on ? SqlOf(on.Get()) : L"<no On>";
    }
    tally.Equal(text, std::wstring(L"(Orders LEFT JOIN Customers ON Orders.Id = 5)"),
                "Join with RightRel and JoinType named: " + Narrow(text));
}

// ----- Arrays nested deep, arrays that hold themselves, arrays of another type -----------------

// `depth` arrays of one Variant, each holding the next, the innermost a Long. Built in place, and
// freed a level at a time: a copy, or VariantClear, would nest as deep on this thread's stack.
class Nested {
  public:
    explicit Nested(int depth) : value_(Long(1)) {
        // Works from the inside out: Nested(2) starts as the Long 1, wraps it in one array, then
        // wraps that array in another. The assignment to the slot moves the value in as a plain
        // struct. The slot was empty, so nothing is lost, and value_ then takes the new outer
        // array.
        for (int i = 0; i < depth; ++i) {
            VARIANT outer = Array(VT_VARIANT, {{1, 0}});
            VARIANT* slot = nullptr;
            SafeArrayAccessData(V_ARRAY(&outer), reinterpret_cast<void**>(&slot));
            *slot = value_;
            SafeArrayUnaccessData(V_ARRAY(&outer));
            value_ = outer;
        }
    }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
    ~Nested() {
        // Takes the inner value out, marks its slot empty and only then destroys the array, so
        // SafeArrayDestroy finds nothing below to follow. The loop ends at the innermost Long.
        while (V_VT(&value_) == (VT_ARRAY | VT_VARIANT)) {
            SAFEARRAY* array = V_ARRAY(&value_);
            VARIANT* slot = nullptr;
            SafeArrayAccessData(array, reinterpret_cast<void**>(&slot));
            VARIANT inner = *slot;
            VariantInit(slot);
            // The access must end first: SafeArrayDestroy refuses an array that is still locked.
            SafeArrayUnaccessData(array);
            SafeArrayDestroy(array);
            value_ = inner;
        }
        VariantClear(&value_);
    }
    const VARIANT& Get() const { return value_; }

  private:
    VARIANT value_;
};

// An array whose one element refers to the Variant that holds the array.
class HoldsItself {
  public:
    HoldsItself() : holder_(Array(VT_VARIANT, {{1, 0}})) {
        VARIANT* slot = nullptr;
        SafeArrayAccessData(V_ARRAY(&holder_), reinterpret_cast<void**>(&slot));
        // The slot points at the member holder_, so the object must stay where it was built. A
        // copy's element would still refer to the original, which is why copying is deleted.
        V_VT(slot) = VT_BYREF | VT_VARIANT;
        V_VARIANTREF(slot) = &holder_;
        SafeArrayUnaccessData(V_ARRAY(&holder_));
    }
    HoldsItself(const HoldsItself&) = delete;
    HoldsItself& operator=(const HoldsItself&) = delete;
    ~HoldsItself() { VariantClear(&holder_); }  // the element is a reference: nothing to free
    const VARIANT& Get() const { return holder_; }

  private:
    VARIANT holder_;
};

// Texts where the Variant says Variants.
VARIANT TextsCalledVariants() {
    // The Variant's type says Variants while the array's own descriptor says BSTR. Code that
    // believes the type would read string pointers as whole VARIANTs; the element type has to be
    // taken from the array. Destroying it goes by the descriptor and so frees the strings
    // properly.
    VARIANT v = Make(VT_ARRAY | VT_VARIANT);
    V_ARRAY(&v) = SafeArrayCreateVector(VT_BSTR, 0, 2);
    for (LONG i = 0; i < 2; ++i) {
        Bstr text(L"x");
        // The array stores a copy of the string, so the local Bstr still frees its own.
        SafeArrayPutElement(V_ARRAY(&v), &i, text.Get());
    }
    return v;
}

// Script error numbers in HRESULT form. FACILITY_CONTROL is 10, so number 13 becomes 0x800A000D,
// 28 becomes 0x800A001C and 5 becomes 0x800A0005.
constexpr HRESULT kTypeMismatch = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 13);
constexpr HRESULT kOutOfStackSpace = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 28);
constexpr HRESULT kInvalidCall = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 5);

// The error a late-bound call raised, as a client sees its number.
HRESULT Raised(const Outcome& outcome) {
    // Brings two ways of reporting to one number: an exception counts by its scode, and a bare
    // DISP_E_TYPEMISMATCH counts as error 13. Other results pass unchanged, so a call that
    // succeeded gives S_OK and matches none of the expected errors.
    if (outcome.hr == DISP_E_EXCEPTION) {
        return outcome.exception.scode;
    }
    return outcome.hr == DISP_E_TYPEMISMATCH ? kTypeMismatch : outcome.hr;
}

std::size_t Place(const std::vector<const VARIANT*>& arguments) {
    // The index of the null entry in call order, for messages only: {descending, null} gives 1.
    return static_cast<std::size_t>(std::find(arguments.begin(), arguments.end(), nullptr) -
                                    arguments.begin());
}

// Each member that converts a client's value, with the hostile array in each of its places; the
// arguments are the caller's, never cleared by the call.
void HostileArrays(Objects& objects) {
    // Far beyond the depth of 100 accepted at the end of this function. Code that recursed through
    // all 5,000 levels would need stack for each of them.
    const Nested deep(5000);
    const HoldsItself cycle;
    ScopedVariant texts;
    *texts = TextsCalledVariants();
    ScopedVariant one;
    *one = Long(1);
    ScopedVariant name;
    *name = Text(L"F");
    ScopedVariant list;
    *list = Array(VT_VARIANT, {{1, 0}});
    ScopedVariant element;
    *element = ObjectValue(objects.condition.Get());
    ScopedVariant descending;
    *descending = ObjectValue(objects.Call(objects.field.Get(), L"Desc", {}).Get());

    struct Member {
        IDispatch* object;
        const wchar_t* name;
        std::vector<const VARIANT*> arguments;  // null: where the hostile array goes
        // What a nested or self-holding array raises there: 28 where the value is read, 13 where
        // it must become a flag or a number.
        HRESULT nested;
    };
    IDispatch* field = objects.field.Get();
    IDispatch* table = objects.table.Get();
    IDispatch* sql = objects.sql.Get();
    const Member members[] = {
        {field, L"Eq", {nullptr}, kOutOfStackSpace},
        {field, L"In", {nullptr}, kOutOfStackSpace},
        {field, L"In", {one.Get(), nullptr}, kOutOfStackSpace},
        {field, L"NotIn", {nullptr}, kOutOfStackSpace},
        {field, L"InArray", {nullptr}, kOutOfStackSpace},
        {field, L"NotInArray", {nullptr}, kOutOfStackSpace},
        {field, L"Between", {nullptr, one.Get()}, kOutOfStackSpace},
        {field, L"Between", {one.Get(), nullptr}, kOutOfStackSpace},
        {table, L"Select", {nullptr}, kOutOfStackSpace},
        {table, L"OrderBy", {descending.Get(), nullptr}, kOutOfStackSpace},
        {table, L"GroupBy", {nullptr}, kOutOfStackSpace},
        {table, L"Top", {nullptr}, kOutOfStackSpace},
        {sql, L"Func", {name.Get(), nullptr}, kOutOfStackSpace},
        {sql, L"Func", {name.Get(), list.Get(), nullptr}, kTypeMismatch},
        {sql, L"Compile", {element.Get(), nullptr}, kTypeMismatch},
    };
    struct Hostile {
        const char* what;
        const VARIANT* value;
        bool nested;
    };
    const Hostile hostiles[] = {
        {"an array nested 5,000 deep", &deep.Get(), true},
        {"an array holding itself", &cycle.Get(), true},
        {"texts where the Variant says Variants", texts.Get(), false},
    };
    for (const Member& member : members) {
        for (const Hostile& hostile : hostiles) {
            // Passed as it is and by reference, as a script passes a variable.
            VARIANT reference = Make(VT_BYREF | VT_VARIANT);
            // The reference only borrows the value. The cast removes const because the VARIANT
            // field has no const form.
            V_VARIANTREF(&reference) = const_cast<VARIANT*>(hostile.value);
            for (const VARIANT* given : {hostile.value, static_cast<const VARIANT*>(&reference)}) {
                // The arguments are laid out here and not through the Invoke helper, because that
                // one clears them: it would free values needed for the next member, and
                // VariantClear on the deep array would recurse through all its levels.
                std::vector<VARIANT> stored;  // last first, unowned
                for (auto argument = member.arguments.rbegin(); argument != member.arguments.rend();
                     ++argument) {
                    // The null entry is where the hostile value goes; the others are plain copies
                    // of Variants owned by the ScopedVariants above.
                    stored.push_back(*argument == nullptr ? *given : **argument);
                }
                DISPPARAMS params{stored.data(), nullptr, static_cast<UINT>(stored.size()), 0};
                Outcome outcome;
                outcome.hr = member.object->Invoke(IdOf(member.object, member.name), IID_NULL, 0,
                                                   DISPATCH_METHOD, &params, outcome.result.Put(),
                                                   &outcome.exception, &outcome.argumentError);
                // A nested array's error depends on the member, as its row says. Texts passed as
                // Variants are a type mismatch in each member, whatever the place.
                const HRESULT expected = hostile.nested ? member.nested : kTypeMismatch;
                tally.Expect(Proper(outcome) && Raised(outcome) == expected,
                             Narrow(member.name) + " with " + hostile.what +
                                 (given == &reference ? " by reference" : "") + " as argument " +
                                 std::to_string(Place(member.arguments)) + ": " +
                                 Hex(Raised(outcome)));
            }
        }
    }

    // As deep as a value may nest, and one more.
    for (const auto& [depth, expected] : {std::pair{100, S_OK}, std::pair{101, kOutOfStackSpace}}) {
        // Nested(100) is 100 arrays around a Long and must be accepted; one array more must raise
        // error 28. The pair fixes the limit exactly, so a change to the limit must change these
        // numbers too.
        const Nested value(depth);
        // A plain copy that shares the arrays: value still owns them, and argument must not be
        // cleared.
        VARIANT argument = value.Get();
        DISPPARAMS params{&argument, nullptr, 1, 0};
        Outcome outcome;
        outcome.hr = field->Invoke(IdOf(field, L"Eq"), IID_NULL, 0, DISPATCH_METHOD, &params,
                                   outcome.result.Put(), &outcome.exception, nullptr);
        tally.Equal(Raised(outcome), expected,
                    "Eq with an array nested " + std::to_string(depth) + " deep");
    }
}

// Early-bound, the variable argument lists arrive as the client made them.
void HostileArgumentLists(Objects& objects) {
    ComPtr<SqlField> field = objects.field.As<SqlField>(IID_SqlField);
    ComPtr<SqlRelation> relation = objects.table.As<SqlRelation>(IID_SqlRelation);
    ComPtr<SqlRelationVocabulary> vocabulary =
        objects.table.As<SqlRelationVocabulary>(IID_SqlRelationVocabulary);
    const Nested deep(5000);
    auto texts = [] {
        SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 2);
        for (LONG i = 0; i < 2; ++i) {
            Bstr text(L"x");
            SafeArrayPutElement(array, &i, text.Get());
        }
        return array;
    };
    auto twoDimensions = [] {
        // Two by two Variants. The element type is right, so the number of dimensions alone is
        // what must be refused.
        SAFEARRAYBOUND bounds[] = {{2, 0}, {2, 0}};
        return SafeArrayCreate(VT_VARIANT, 2, bounds);
    };
    auto holdingDeep = [&deep] {
        SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 1);
        VARIANT* slot = nullptr;
        SafeArrayAccessData(array, reinterpret_cast<void**>(&slot));
        // Holds the deep array by reference, so that destroying this list leaves it alone and one
        // Nested serves each member. The lambda borrows deep, which must outlive it.
        V_VT(slot) = VT_BYREF | VT_VARIANT;
        V_VARIANTREF(slot) = const_cast<VARIANT*>(&deep.Get());
        SafeArrayUnaccessData(array);
        return array;
    };
    struct List {
        const char* what;
        std::function<SAFEARRAY*()> make;
        HRESULT expected;
    };
    const List lists[] = {
        {"an array of texts", texts, kTypeMismatch},
        {"an array of two dimensions", twoDimensions, kInvalidCall},
        {"an array holding one nested 5,000 deep", holdingDeep, kOutOfStackSpace},
    };
    struct Member {
        const char* name;
        std::function<HRESULT(SAFEARRAY**)> call;
    };
    // The temporary ComPtr lives until the end of its return statement, so an object handed out
    // against expectation is released at once.
    const Member members[] = {
        {"In", [&](SAFEARRAY** items) { return field->In(items, ComPtr<SqlCondition>().Put()); }},
        {"NotIn",
         [&](SAFEARRAY** items) { return field->NotIn(items, ComPtr<SqlCondition>().Put()); }},
        {"Select",
         [&](SAFEARRAY** items) { return relation->Select(items, ComPtr<SqlRelation>().Put()); }},
        {"OrderBy",
         [&](SAFEARRAY** items) { return vocabulary->OrderBy(items, ComPtr<IDispatch>().Put()); }},
        {"GroupBy",
         [&](SAFEARRAY** items) { return vocabulary->GroupBy(items, ComPtr<IDispatch>().Put()); }},
    };
    for (const Member& member : members) {
        for (const List& list : lists) {
            // A new list for each pair of member and list. The callee gets the address of the
            // pointer, but the array remains the caller's to destroy.
            SAFEARRAY* items = list.make();
            const HRESULT hr = member.call(&items);
            SafeArrayDestroy(items);  // a reference in the last: the nested array is not freed
            tally.Equal(hr, list.expected,
                        std::string("early-bound ") + member.name + " with " + list.what);
        }
    }
}

using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();

CanUnloadNow DllCanUnloadNowOfKestrel() {
    // GetModuleHandleW finds only a module already loaded, so call this after Objects::Make has
    // brought the library in. It adds no reference to the module.
    return reinterpret_cast<CanUnloadNow>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"Kestrel.dll"), "DllCanUnloadNow")));
}

// 10^5 objects built and dropped by a late-bound client: afterwards none is alive.
void ReferencesBalance() {
    // Declared outside the block because the last check must run after Objects and its six
    // pointers are gone, when the function can no longer be looked up through them.
    CanUnloadNow canUnload = nullptr;
    {
        Objects objects;
        if (!tally.Expect(objects.Make(), "objects made")) {
            return;
        }
        canUnload = DllCanUnloadNowOfKestrel();
        DISPID fieldId = IdOf(objects.table.Get(), L"Field");
        DISPID eq = IdOf(objects.field.Get(), L"Eq");
        DISPID where = IdOf(objects.table.Get(), L"Where");
        // Three new objects a round: a field, a condition and a query.
        constexpr int kRounds = 100000 / 3 + 1;
        // 100000 / 3 + 1 is 33,334 rounds, and three objects a round make 100,002. The identifiers
        // are looked up once, before the loop.
        for (int i = 0; i < kRounds; ++i) {
            Outcome field;
            Invoke(objects.table.Get(), fieldId, {Text(L"Id")}, field);
            Outcome condition;
            Invoke(V_DISPATCH(field.result.Get()), eq, {Long(i)}, condition);
            Outcome query;
            // Passes the condition's result as a plain copy, so for the length of the call two
            // Variants share one reference. Invoke releases it, and the Detach that follows keeps
            // the Outcome from releasing it again.
            Invoke(objects.table.Get(), where, {*condition.result.Get()}, query);
            condition.result.Detach();  // Invoke cleared the argument, which held this result
            Outcome rendered;
            Invoke(V_DISPATCH(query.result.Get()), 0x60030000, {}, rendered);
        }
        // With the objects still held the answer must be no. This shows that the count really
        // moves, without which the S_OK below would prove little.
        tally.Equal(canUnload(), S_FALSE, "objects held: the DLL stays");
    }
    tally.Equal(canUnload(), S_OK, "10^5 objects built and dropped: none is alive");
}

// 10^6 late-bound calls, each making and dropping objects: memory stays flat.
void MemoryStaysFlat() {
    Objects objects;
    if (!tally.Expect(objects.Make(), "objects made")) {
        return;
    }
    DISPID fieldId = IdOf(objects.table.Get(), L"Field");
    ScopedVariant column;
    *column = Text(L"Id");
    // Calls the object directly, reusing one argument that the helper would clear, so that the
    // loop itself allocates little. Each result is released at the end of its round.
    auto calls = [&](int count) {
        for (int i = 0; i < count; ++i) {
            DISPPARAMS params{column.Get(), nullptr, 1, 0};
            ScopedVariant result;
            objects.table->Invoke(fieldId, IID_NULL, 0, DISPATCH_METHOD, &params, result.Get(),
                                  nullptr, nullptr);
        }
    };
    // Warms up first, so that memory taken once, such as heap growth, is already there when the
    // first reading is made.
    calls(100000);
    SIZE_T before = PrivateBytes();
    calls(1000000);
    SIZE_T after = PrivateBytes();
    // A leak of even 8 bytes a call would be 8 MB.
    constexpr SIZE_T kSlack = 2 << 20;
    tally.Expect(before > 0, "the process's private memory can be read");
    // The slack is 2 MiB, or 2,097,152 bytes, over 10^6 calls: a steady loss of about 2 bytes a
    // call or less would stay under it.
    tally.Expect(after < before + kSlack, "10^6 calls leave memory flat: grew by " +
                                              std::to_string((after - before) / 1024) + " KiB");
}

struct Group {
    const char* name;
    std::function<void()> run;
};

std::vector<Group> Groups() {
    // Turns a check on Objects into a group that makes its own set, so groups share no objects,
    // and skips the check if making them fails. The last two groups make their own instead, as
    // ReferencesBalance has to look again once they are released.
    auto withObjects = [](void (*body)(Objects&)) {
        return [body] {
            Objects objects;
            if (tally.Expect(objects.Make(), "objects made")) {
                body(objects);
            }
        };
    };
    return {
        {"values", withObjects(&EveryValueEverywhere)},
        {"null-references", withObjects(&NullReferences)},
        {"null-pointers", withObjects(&NullOutPointers)},
        {"refused", withObjects(&RefusedCalls)},
        {"impostors", withObjects(&Impostors)},
        {"named", withObjects(&NamedArguments)},
        {"arrays", withObjects(&HostileArrays)},
        {"argument-lists", withObjects(&HostileArgumentLists)},
        {"changing-client", withObjects(&ChangingClient)},
        {"balance", &ReferencesBalance},
        {"memory", &MemoryStaysFlat},
    };
}

// Runs one group in a child process; a crash there is one failure here.
void RunInChild(const wchar_t* self, const char* group) {
    // The quotes keep a program path with spaces together as one argument.
    std::wstring command = L"\"" + std::wstring(self) + L"\" ";
    command.append(group, group + std::strlen(group));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant. Handles are inherited, so the child's messages can go to the same output as the
    // parent's.
    if (!tally.Expect(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                     nullptr, &startup, &process) != FALSE,
                      std::string("start the group ") + group)) {
        return;
    }
    WaitForSingleObject(process.hThread, 0);
    // There is no time limit: a group that hangs holds up the whole run.
    WaitForSingleObject(process.hProcess, INFINITE);
    // Preset to a failure, so an exit code that cannot be read does not count as a clean end.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Hex suits the exit code of a crash, which is the exception's status: an access violation
    // reads 0xC0000005.
    tally.Expect(code == 0, std::string("group ") + group + " ends cleanly (exit code " +
                                Hex(static_cast<HRESULT>(code)) + ")");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Without buffering, lines printed before a crash are not lost, and the lines of parent and
    // children come out in the order they were written.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc > 1) {
        // Only a child initialises COM, since the parent makes no objects. Each group's Objects
        // are local to its run, so they are released before CoUninitialize.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        for (const auto& group : Groups()) {
            std::string name = group.name;
            if (std::wstring(name.begin(), name.end()) == argv[1]) {
                group.run();
            }
        }
        CoUninitialize();
        // 0 if each check passed and 1 otherwise, which is what RunInChild reads as the group's
        // result.
        return tally.Finish();
    }
    // One after another, each child ending before the next starts. The parent's own result then
    // depends only on how the children started and ended.
    for (const auto& group : Groups()) {
        RunInChild(argv[0], group.name);
    }
    return tally.Finish();
}
