// A C++ client of Kestrel: early-bound through the generated header, and late-bound through
// IDispatch the way any automation client calls. Includes the client's own objects, the
// per-thread SQL object and the DLL's own account of live objects.
#include <windows.h>

#include <objbase.h>
#include <oleauto.h>

#include <cstdint>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "ClientObjects.h"
#include "Expect.h"
#include "Kestrel.h"

namespace {

Tally tally;

// Owns one interface pointer.
template <class T>
class Ref {
  public:
    Ref() = default;
    explicit Ref(T* pointer) : pointer_(pointer) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() { Reset(); }
    void Reset() {
        if (pointer_ != nullptr) {
            pointer_->Release();
            pointer_ = nullptr;
        }
    }
    T* get() const { return pointer_; }
    T* operator->() const { return pointer_; }
    T** put() {
        Reset();
        return &pointer_;
    }

  private:
    T* pointer_ = nullptr;
};

VARIANT Long(LONG value) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_I4;
    V_I4(&v) = value;
    return v;
}

VARIANT Text(const wchar_t* value) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = SysAllocString(value);
    return v;
}

VARIANT Object(IUnknown* object) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_DISPATCH;
    object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&V_DISPATCH(&v)));
    return v;
}

std::wstring SqlOf(IUnknown* object) {
    Ref<::SqlElement> element;
    if (object == nullptr ||
        FAILED(object->QueryInterface(IID_SqlElement, reinterpret_cast<void**>(element.put())))) {
        return L"<not an element>";
    }
    BSTR text = nullptr;
    if (FAILED(element->ToSql(&text))) {
        return L"<error>";
    }
    std::wstring result = text;
    SysFreeString(text);
    return result;
}

bool SameObject(IUnknown* a, IUnknown* b) {
    Ref<IUnknown> first;
    Ref<IUnknown> second;
    a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(first.put()));
    b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(second.put()));
    return first.get() == second.get();
}

struct ErrorSeen {
    std::wstring description;
    std::wstring source;
};

ErrorSeen LastError() {
    ErrorSeen seen;
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) == S_OK && info != nullptr) {
        BSTR text = nullptr;
        info->GetDescription(&text);
        seen.description = text ? text : L"";
        SysFreeString(text);
        info->GetSource(&text);
        seen.source = text ? text : L"";
        SysFreeString(text);
        info->Release();
    }
    return seen;
}

// Late-bound call by name, with the arguments in call order.
HRESULT CallByName(IUnknown* object, const wchar_t* name, std::vector<VARIANT> arguments,
                   VARIANT* result, EXCEPINFO* exception = nullptr) {
    Ref<IDispatch> dispatch;
    object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.put()));
    DISPID id = DISPID_UNKNOWN;
    auto* names = const_cast<LPOLESTR>(name);
    HRESULT hr = dispatch->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) {
        return hr;
    }
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    EXCEPINFO ignored{};
    VariantInit(result);
    hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                          &params, result, exception ? exception : &ignored, nullptr);
    for (auto& argument : arguments) {
        VariantClear(&argument);
    }
    if (exception == nullptr) {
        SysFreeString(ignored.bstrDescription);
        SysFreeString(ignored.bstrSource);
        SysFreeString(ignored.bstrHelpFile);
    }
    return hr;
}

std::wstring LateSql(IUnknown* object, const wchar_t* name, std::vector<VARIANT> arguments) {
    VARIANT result;
    if (FAILED(CallByName(object, name, std::move(arguments), &result)) ||
        V_VT(&result) != VT_DISPATCH) {
        VariantClear(&result);
        return L"<call failed>";
    }
    std::wstring text = SqlOf(V_DISPATCH(&result));
    VariantClear(&result);
    return text;
}

void EarlyBinding(::_SQLStatic* sql) {
    Ref<::SqlRelation> table;
    BSTR name = SysAllocString(L"Orders");
    sql->Table(name, table.put());
    Ref<::SqlField> id;
    BSTR column = SysAllocString(L"Id");
    table->Field(column, id.put());
    Ref<::SqlCondition> isFive;
    id->Eq(Long(5), isFive.put());
    Ref<::SqlRelation> query;
    table->Where(isFive.get(), query.put());
    tally.Equal(SqlOf(query.get()), std::wstring(L"SELECT * FROM Orders WHERE Orders.Id = 5"),
                "early-bound Where");

    Ref<::SqlRelation> again;
    query->Where(isFive.get(), again.put());
    tally.Expect(SameObject(again.get(), query.get()), "q.Where(c) is q");
    Ref<::SqlField> otherId;
    table->Field(column, otherId.put());
    tally.Expect(!SameObject(otherId.get(), id.get()), "two Field calls give two objects");

    SAFEARRAY* list = SafeArrayCreateVector(VT_VARIANT, 0, 3);
    for (LONG i = 0; i < 3; ++i) {
        VARIANT item = Long(i + 1);
        SafeArrayPutElement(list, &i, &item);
    }
    Ref<::SqlCondition> in;
    id->In(&list, in.put());
    SafeArrayDestroy(list);
    tally.Equal(SqlOf(in.get()), std::wstring(L"Orders.Id IN (1, 2, 3)"), "early-bound In");

    VARIANT null;
    VariantInit(&null);
    V_VT(&null) = VT_NULL;
    Ref<::SqlCondition> failed;
    HRESULT hr = id->Lt(null, failed.put());
    ErrorSeen error = LastError();
    tally.Equal(hr, MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 5), "Lt(Null) raises 5");
    tally.Equal(error.description, std::wstring(L"Unexpected Null value in < comparison."),
                "Lt(Null) description");
    tally.Expect(failed.get() == nullptr, "a failed call returns nothing");

    Ref<::SqlRelation> customers;
    BSTR customersName = SysAllocString(L"Customers");
    sql->Table(customersName, customers.put());
    ::SqlJoinTypes left = LeftJoin;
    Ref<::SqlJoinBuilder> builder;
    table->Join(customers.get(), &left, builder.put());
    Ref<::SqlRelation> join;
    builder->On(isFive.get(), join.put());
    tally.Equal(SqlOf(join.get()), std::wstring(L"(Orders LEFT JOIN Customers ON Orders.Id = 5)"),
                "early-bound Join with a join type");
    SysFreeString(customersName);
    SysFreeString(column);
    SysFreeString(name);
}

void LateBinding(::_SQLStatic* sql) {
    VARIANT result;
    CallByName(sql, L"Table", {Text(L"Orders")}, &result);
    Ref<IDispatch> table(V_DISPATCH(&result));

    // The default member: t("Id").
    Ref<IDispatch> dispatch;
    table->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.put()));
    VARIANT idName = Text(L"Id");
    DISPPARAMS params{&idName, nullptr, 1, 0};
    VARIANT field;
    VariantInit(&field);
    EXCEPINFO exception{};
    HRESULT hr = dispatch->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET | DISPATCH_METHOD,
                                  &params, &field, &exception, nullptr);
    VariantClear(&idName);
    tally.Expect(SUCCEEDED(hr) && V_VT(&field) == VT_DISPATCH, "default member reaches Field");
    if (FAILED(hr)) {
        return;
    }
    Ref<IDispatch> id(V_DISPATCH(&field));
    tally.Equal(SqlOf(id.get()), std::wstring(L"Orders.Id"), "t(\"Id\")");

    // By the published dispatch identifier alone: ToSql is 0x60030000.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT text;
    VariantInit(&text);
    hr = dispatch->Invoke(0x60030000, IID_NULL, 0, DISPATCH_METHOD, &none, &text, &exception,
                          nullptr);
    tally.Expect(
        SUCCEEDED(hr) && V_VT(&text) == VT_BSTR && std::wstring(V_BSTR(&text)) == L"Orders",
        "ToSql by its dispatch identifier");
    VariantClear(&text);

    tally.Equal(LateSql(id.get(), L"In", {}), std::wstring(L"1 = 0"), "In with no argument");
    tally.Equal(LateSql(id.get(), L"In", {Long(7)}), std::wstring(L"Orders.Id IN (7)"),
                "In with one argument");
    tally.Equal(LateSql(id.get(), L"notin", {Long(1), Text(L"a"), Long(3)}),
                std::wstring(L"Orders.Id NOT IN (1, 'a', 3)"),
                "NotIn with three arguments, name in any case");

    VARIANT five = Long(5);
    VARIANT byReference;
    VariantInit(&byReference);
    V_VT(&byReference) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&byReference) = &five;
    tally.Equal(LateSql(id.get(), L"Eq", {byReference}), std::wstring(L"Orders.Id = 5"),
                "argument by reference is looked through");

    VARIANT customers;
    CallByName(sql, L"Table", {Text(L"Customers")}, &customers);
    VARIANT condition;
    CallByName(id.get(), L"Eq", {Long(1)}, &condition);
    VARIANT builder;
    CallByName(table.get(), L"Join", {customers}, &builder);
    tally.Equal(LateSql(V_DISPATCH(&builder), L"On", {condition}),
                std::wstring(L"(Orders INNER JOIN Customers ON Orders.Id = 1)"),
                "Join with the join type omitted");
    VariantClear(&builder);

    EXCEPINFO failure{};
    VARIANT ignored;
    hr = CallByName(id.get(), L"Gt", {Text(L"x"), Long(2)}, &ignored, &failure);
    tally.Equal(hr, DISP_E_BADPARAMCOUNT, "too many arguments");
    VARIANT notACondition = Long(3);
    hr = CallByName(table.get(), L"Where", {notACondition}, &ignored, &failure);
    tally.Expect(hr == DISP_E_EXCEPTION && failure.scode == MAKE_HRESULT(1, FACILITY_CONTROL, 13),
                 "a number where a condition belongs is a type mismatch");
    SysFreeString(failure.bstrDescription);
    SysFreeString(failure.bstrSource);
    SysFreeString(failure.bstrHelpFile);
}

void ClientObjects(::_SQLStatic* sql) {
    Ref<::SqlRelation> table;
    BSTR name = SysAllocString(L"Orders");
    sql->Table(name, table.put());
    SysFreeString(name);

    Ref<TextCondition> condition(new TextCondition(L"x = 1"));
    Ref<::SqlRelation> query;
    table->Where(condition.get(), query.put());
    tally.Equal(SqlOf(query.get()), std::wstring(L"SELECT * FROM Orders WHERE x = 1"),
                "a client's condition renders through its ToSql");
    BSTR stringified = nullptr;
    sql->Stringify(condition.get(), &stringified);
    tally.Equal(std::wstring(stringified ? stringified : L""), std::wstring(L"x = 1"),
                "Stringify of a client's element");
    SysFreeString(stringified);

    Ref<TextCondition> refusing(new TextCondition(L"", true));
    Ref<::SqlRelation> failing;
    table->Where(refusing.get(), failing.put());
    Ref<::SqlElement> element;
    failing->QueryInterface(IID_SqlElement, reinterpret_cast<void**>(element.put()));
    BSTR text = nullptr;
    HRESULT hr = element->ToSql(&text);
    ErrorSeen error = LastError();
    tally.Equal(hr, TextCondition::kFailure, "a client's error number passes through");
    tally.Equal(error.description, std::wstring(L"client says no"),
                "a client's description passes through");
    tally.Equal(error.source, std::wstring(L"TextCondition"), "a client's source passes through");

    Ref<ClientRelation> clients(new ClientRelation());
    Ref<::SqlRelation> united;
    table->Union(clients.get(), united.put());
    tally.Equal(SqlOf(united.get()), std::wstring(L"((Orders) UNION (Clients c))"),
                "a client's relation as a union operand");

    Ref<ClientCollection> collection(new ClientCollection());
    collection->Add(Long(1));
    collection->Add(Long(2));
    VARIANT arguments = Object(collection.get());
    Ref<::SqlField> call;
    BSTR function = SysAllocString(L"F");
    sql->Func(function, &arguments, VARIANT_FALSE, call.put());
    SysFreeString(function);
    tally.Equal(SqlOf(call.get()), std::wstring(L"F(1, 2)"), "a client's Collection as arguments");
    collection->Add(Long(3));
    tally.Equal(SqlOf(call.get()), std::wstring(L"F(1, 2, 3)"),
                "items added later show in later renderings");
    VariantClear(&arguments);

    // Among the values of an IN list a collection is one item, which has no text.
    Ref<::SqlField> id;
    BSTR column = SysAllocString(L"Id");
    table->Field(column, id.put());
    SysFreeString(column);
    VARIANT inList;
    CallByName(id.get(), L"In", {Object(collection.get())}, &inList);
    text = nullptr;
    hr = E_FAIL;
    Ref<::SqlElement> inElement;
    if (V_VT(&inList) == VT_DISPATCH) {
        V_DISPATCH(&inList)->QueryInterface(IID_SqlElement,
                                            reinterpret_cast<void**>(inElement.put()));
        hr = inElement->ToSql(&text);
    }
    error = LastError();
    tally.Equal(hr, MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 5),
                "a collection in an IN list fails when rendered");
    tally.Equal(error.description,
                std::wstring(L"v must be a value, not an object (got a 'Collection')"),
                "the collection is named by its type name");
    VariantClear(&inList);

    // An array of texts is not an array of Variant.
    SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 0, 1);
    LONG first = 0;
    BSTR only = SysAllocString(L"a");
    SafeArrayPutElement(texts, &first, only);
    SysFreeString(only);
    VARIANT textArray;
    VariantInit(&textArray);
    V_VT(&textArray) = VT_ARRAY | VT_BSTR;
    V_ARRAY(&textArray) = texts;
    Ref<::SqlField> refused;
    function = SysAllocString(L"F");
    hr = sql->Func(function, &textArray, VARIANT_FALSE, refused.put());
    SysFreeString(function);
    error = LastError();
    tally.Equal(hr, MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 5),
                "an array of texts raises 5");
    tally.Equal(error.description,
                std::wstring(L"Arguments must be a Collection or an array of Variant"),
                "an array of texts is refused");
    VariantClear(&textArray);
}

// Each apartment thread has its own SQL object, and one thread always the same.
void PerThreadSql(::_Singletons* application, ::_SQLStatic* mine) {
    Ref<::_SQLStatic> again;
    application->get_SQL(again.put());
    tally.Expect(SameObject(again.get(), mine), "SQL twice on one thread is one object");

    std::promise<std::uintptr_t> theirs;
    std::promise<void> compared;
    std::shared_future<void> done = compared.get_future().share();
    std::thread other([&] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        {
            Ref<::_Singletons> app;
            CoCreateInstance(CLSID_Singletons, nullptr, CLSCTX_INPROC_SERVER, IID__Singletons,
                             reinterpret_cast<void**>(app.put()));
            Ref<::_SQLStatic> sql;
            app->get_SQL(sql.put());
            Ref<IUnknown> identity;
            sql->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(identity.put()));
            theirs.set_value(reinterpret_cast<std::uintptr_t>(identity.get()));
            done.wait();
        }
        CoUninitialize();
    });
    Ref<IUnknown> identity;
    mine->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(identity.put()));
    tally.Expect(theirs.get_future().get() != reinterpret_cast<std::uintptr_t>(identity.get()),
                 "two threads get two SQL objects");
    compared.set_value();
    other.join();
}

// Runs `work` on a new apartment thread while this apartment keeps serving the calls that
// thread makes back into objects living here.
template <class Work>
void OnOtherApartment(Work work) {
    HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread other([&] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        work();
        CoUninitialize();
        SetEvent(finished);
    });
    while (MsgWaitForMultipleObjects(1, &finished, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
    }
    other.join();
    CloseHandle(finished);
}

// Another apartment reaches a table through a proxy that the type library marshals.
void CrossApartment(::_SQLStatic* sql) {
    Ref<::SqlRelation> table;
    BSTR name = SysAllocString(L"Orders");
    sql->Table(name, table.put());
    SysFreeString(name);
    IStream* stream = nullptr;
    HRESULT hr = CoMarshalInterThreadInterfaceInStream(IID_SqlRelation, table.get(), &stream);
    if (!tally.Expect(SUCCEEDED(hr), "a relation can be marshalled to another apartment")) {
        return;
    }
    std::wstring seen;
    HRESULT callResult = E_FAIL;
    OnOtherApartment([&] {
        Ref<::SqlRelation> proxy;
        if (FAILED(CoGetInterfaceAndReleaseStream(stream, IID_SqlRelation,
                                                  reinterpret_cast<void**>(proxy.put())))) {
            return;
        }
        BSTR column = SysAllocString(L"Id");
        Ref<::SqlField> field;
        callResult = proxy->Field(column, field.put());
        SysFreeString(column);
        if (SUCCEEDED(callResult)) {
            seen = SqlOf(field.get());
        }
    });
    tally.Equal(callResult, S_OK, "a call through the proxy succeeds");
    tally.Equal(seen, std::wstring(L"Orders.Id"), "the proxy's result renders");
}

using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();

}  // namespace

int wmain() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    auto canUnload = CanUnloadNow{};
    {
        Ref<::_Singletons> application;
        HRESULT hr = CoCreateInstance(CLSID_Singletons, nullptr, CLSCTX_INPROC_SERVER,
                                      IID__Singletons, reinterpret_cast<void**>(application.put()));
        if (!tally.Expect(SUCCEEDED(hr), "CoCreateInstance of Singletons")) {
            return tally.Finish();
        }
        canUnload = reinterpret_cast<CanUnloadNow>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"Kestrel.dll"), "DllCanUnloadNow")));
        Ref<::_SQLStatic> sql;
        application->get_SQL(sql.put());
        EarlyBinding(sql.get());
        LateBinding(sql.get());
        ClientObjects(sql.get());
        PerThreadSql(application.get(), sql.get());
        CrossApartment(sql.get());
        tally.Equal(canUnload(), S_FALSE, "objects alive: the DLL stays");
    }
    tally.Equal(canUnload(), S_OK, "everything released: the DLL may unload");
    CoUninitialize();
    return tally.Finish();
}
