// Late-bound calls on Kestrel's objects beside the same kind of call on the platform's own
// Scripting.Dictionary, from a native client, in one process and one run. Each figure is the
// fastest of interleaved rounds, in nanoseconds per call, so that a burst of load on a shared
// machine slows one round, not the comparison. Prints the rows of a Markdown table.
#include <windows.h>

#include <objbase.h>
#include <oleauto.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

#include "ComHandles.h"
#include "KestrelInterfaces.h"

using namespace KestrelCom;

using kestrel::automation::Bstr;
using kestrel::automation::ComPtr;
using kestrel::automation::ScopedVariant;

namespace {

constexpr int kRounds = 40;
constexpr int kCallsPerRound = 5000;

double Seconds() {
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

DISPID IdOf(IDispatch* object, const wchar_t* name) {
    DISPID id = DISPID_UNKNOWN;
    auto* names = const_cast<LPOLESTR>(name);
    object->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id);
    return id;
}

// One late-bound call as a script engine makes it: the result is taken and dropped.
HRESULT Call(IDispatch* object, DISPID id, VARIANT* arguments, UINT count, VARIANT* result) {
    DISPPARAMS params{arguments, nullptr, count, 0};
    VariantClear(result);
    return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                          &params, result, nullptr, nullptr);
}

struct Measured {
    const char* what;
    std::function<void()> once;
    double best = std::numeric_limits<double>::max();
};

VARIANT Text(const wchar_t* text) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = SysAllocString(text);
    return v;
}

}  // namespace

int wmain() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int status = 0;
    {
        ComPtr<IDispatch> application;
        CLSID dictionaryClass;
        ComPtr<IDispatch> dictionary;
        if (FAILED(CoCreateInstance(CLSID_Singletons, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                    application.PutVoid())) ||
            FAILED(CLSIDFromProgID(L"Scripting.Dictionary", &dictionaryClass)) ||
            FAILED(CoCreateInstance(dictionaryClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                    dictionary.PutVoid()))) {
            std::fprintf(stderr, "cannot create the objects to measure\n");
            return 1;
        }
        ScopedVariant key;
        *key = Text(L"k");
        ScopedVariant value;
        *value = Text(L"Orders.Id = 5");
        VARIANT addArguments[2] = {*value.Get(), *key.Get()};  // reversed: key, value
        ScopedVariant ignored;
        Call(dictionary.Get(), IdOf(dictionary.Get(), L"Add"), addArguments, 2, ignored.Get());

        ScopedVariant sql;
        Call(application.Get(), IdOf(application.Get(), L"SQL"), nullptr, 0, sql.Get());
        IDispatch* sqlObject = V_DISPATCH(sql.Get());
        ScopedVariant orders;
        *orders = Text(L"Orders");
        ScopedVariant table;
        Call(sqlObject, IdOf(sqlObject, L"Table"), orders.Get(), 1, table.Get());
        IDispatch* tableObject = V_DISPATCH(table.Get());
        ScopedVariant column;
        *column = Text(L"Id");
        ScopedVariant field;
        Call(tableObject, IdOf(tableObject, L"Field"), column.Get(), 1, field.Get());
        ScopedVariant five;
        V_VT(five.Get()) = VT_I4;
        V_I4(five.Get()) = 5;
        ScopedVariant condition;
        Call(V_DISPATCH(field.Get()), IdOf(V_DISPATCH(field.Get()), L"Eq"), five.Get(), 1,
             condition.Get());
        IDispatch* conditionObject = V_DISPATCH(condition.Get());

        const DISPID item = IdOf(dictionary.Get(), L"Item");
        const DISPID toSql = IdOf(conditionObject, L"ToSql");
        const DISPID fieldId = IdOf(tableObject, L"Field");
        ComPtr<SqlElement> element =
            ComPtr<IDispatch>::Share(conditionObject).As<SqlElement>(IID_SqlElement);
        ComPtr<SqlRelation> relation =
            ComPtr<IDispatch>::Share(tableObject).As<SqlRelation>(IID_SqlRelation);
        ScopedVariant result;
        std::vector<Measured> measures = {
            {"Dictionary.Item(\"k\")",
             [&] { Call(dictionary.Get(), item, key.Get(), 1, result.Get()); }},
            {"condition.ToSql", [&] { Call(conditionObject, toSql, nullptr, 0, result.Get()); }},
            {"table.Field(\"Id\")",
             [&] { Call(tableObject, fieldId, column.Get(), 1, result.Get()); }},
            {"condition.ToSql, early-bound",
             [&] {
                 Bstr text;
                 element->ToSql(text.Put());
             }},
            {"table.Field(\"Id\"), early-bound",
             [&] {
                 ComPtr<SqlField> got;
                 relation->Field(V_BSTR(column.Get()), got.Put());
             }},
            {"Dictionary GetIDsOfNames(\"Item\")", [&] { IdOf(dictionary.Get(), L"Item"); }},
            {"condition GetIDsOfNames(\"ToSql\")", [&] { IdOf(conditionObject, L"ToSql"); }},
            {"table GetIDsOfNames(\"Field\")", [&] { IdOf(tableObject, L"field"); }},
        };
        for (int round = 0; round < kRounds; ++round) {
            for (auto& measure : measures) {
                double start = Seconds();
                for (int i = 0; i < kCallsPerRound; ++i) {
                    measure.once();
                }
                double perCall = (Seconds() - start) * 1e9 / kCallsPerRound;
                measure.best = perCall < measure.best ? perCall : measure.best;
            }
        }
        result.Put();
        const double itemCost = measures[0].best;
        const double namesCost = measures[5].best;
        std::printf("| Call | ns per call | ratio |\n|---|---:|---:|\n");
        for (std::size_t i = 0; i < measures.size(); ++i) {
            double base = i < 5 ? itemCost : namesCost;
            std::printf("| %s | %.0f | %.2f |\n", measures[i].what, measures[i].best,
                        measures[i].best / base);
        }
    }
    CoUninitialize();
    return status;
}
