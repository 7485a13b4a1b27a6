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
#include "ComHandles.h"
#include "Expect.h"
#include "KestrelInterfaces.h"

using namespace KestrelCom;

using kestrel::automation::ComPtr;

namespace {

// Shared by the whole program, and used from the main thread alone: code that runs on a second
// thread hands its findings back through a promise or captured variables, and the check is made
// here afterwards. Keep it that way when adding a threaded test.
Tally tally;

// A VT_I4 owns no memory, so a temporary made here can be passed straight to an early-bound call
// and needs no VariantClear.
VARIANT Long(LONG value) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_I4;
    V_I4(&v) = value;
    return v;
}

// The variant owns the BSTR. Whoever receives it must clear it once: the caller itself around an
// early-bound call, or CallByName, which clears its arguments after the call.
VARIANT Text(const wchar_t* value) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = SysAllocString(value);
    return v;
}

// QueryInterface adds a reference, which the variant then owns; VariantClear gives it back. One
// forgotten clear keeps the object alive and can make the last DllCanUnloadNow check in wmain
// fail.
VARIANT Object(IUnknown* object) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_DISPATCH;
    object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&V_DISPATCH(&v)));
    return v;
}

// Renders any element through SqlElement, whatever interface the caller holds. A null pointer, an
// object without SqlElement and a failing ToSql come back as marker texts that match no expected
// SQL, so a broken earlier step shows up as a failed comparison that names its kind.
std::wstring SqlOf(IUnknown* object) {
    ComPtr<SqlElement> element;
    if (object == nullptr || FAILED(object->QueryInterface(IID_SqlElement, element.PutVoid()))) {
        return L"<not an element>";
    }
    BSTR text = nullptr;
    if (FAILED(element->ToSql(&text))) {
        return L"<error>";
    }
    // The text is copied before the BSTR is freed; ToSql hands ownership of its result to the
    // caller.
    std::wstring result = text;
    SysFreeString(text);
    return result;
}

// COM promises a stable pointer only for IUnknown: the same object may give different addresses
// for its other interfaces. Both sides are therefore asked for IUnknown before the addresses are
// compared, which lets callers mix interface types, for example IDispatch against SqlRelation.
bool SameObject(IUnknown* a, IUnknown* b) {
    ComPtr<IUnknown> first;
    ComPtr<IUnknown> second;
    a->QueryInterface(IID_IUnknown, first.PutVoid());
    b->QueryInterface(IID_IUnknown, second.PutVoid());
    return first.Get() == second.Get();
}

// The two parts of a thread's COM error object that the tests compare. Both stay empty when no
// error object was set.
struct ErrorSeen {
    std::wstring description;
    std::wstring source;
};

// GetErrorInfo hands over the thread's error object and clears it, so a second call gives empty
// texts. Call this right after the failing method, before another COM call on the thread can
// replace the error.
ErrorSeen LastError() {
    ErrorSeen seen;
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) == S_OK && info != nullptr) {
        // The same variable receives two strings in turn, so the first is freed before GetSource
        // overwrites it. A null BSTR is a valid empty string and is read as one.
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
    // The name is resolved on every call and the identifier used at once, as a script engine would
    // do it. An unknown name ends the call with the result of GetIDsOfNames, before Invoke is
    // reached.
    ComPtr<IDispatch> dispatch;
    object->QueryInterface(IID_IDispatch, dispatch.PutVoid());
    DISPID id = DISPID_UNKNOWN;
    auto* names = const_cast<LPOLESTR>(name);
    HRESULT hr = dispatch->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) {
        return hr;
    }
    // DISPPARAMS wants the last argument first: a call In(1, "a", 3) travels as {3, "a", 1}. The
    // reversed vector holds plain bitwise copies of the variants, so only one of the two vectors
    // may be cleared.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    EXCEPINFO ignored{};
    VariantInit(result);
    // Method and property-get are asked for together, because a caller that knows only a name
    // cannot tell which of the two it is; the same helper therefore reads Text of a statement and
    // calls Join.
    hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                          &params, result, exception ? exception : &ignored, nullptr);
    // The arguments are cleared here after Invoke, which is why callers can write temporaries such
    // as Text(L"a") in the list and must not clear a variant they passed in. For a VT_BYREF
    // argument VariantClear leaves the value referred to untouched.
    for (auto& argument : arguments) {
        VariantClear(&argument);
    }
    // Without an EXCEPINFO of the caller's own, the error strings belong to this function and are
    // freed. With one, they stay in it and the caller frees all three.
    if (exception == nullptr) {
        SysFreeString(ignored.bstrDescription);
        SysFreeString(ignored.bstrSource);
        SysFreeString(ignored.bstrHelpFile);
    }
    return hr;
}

// Calls by name and renders the object returned. A call that fails, or that returns something
// other than an object, gives a marker text, so the comparison at the caller fails instead of the
// program stopping.
std::wstring LateSql(IUnknown* object, const wchar_t* name, std::vector<VARIANT> arguments) {
    VARIANT result;
    if (FAILED(CallByName(object, name, std::move(arguments), &result)) ||
        V_VT(&result) != VT_DISPATCH) {
        VariantClear(&result);
        return L"<call failed>";
    }
    // Rendered before the clear, since the variant holds the reference to the returned object.
    std::wstring text = SqlOf(V_DISPATCH(&result));
    VariantClear(&result);
    return text;
}

// Walks the original interfaces through their vtables: table, field, condition, query, IN list,
// error and join. The three BSTRs are reused along the way and freed at the end; every VARIANT
// passed here is a number or Null, so none needs clearing.
void EarlyBinding(_SQLStatic* sql) {
    ComPtr<SqlRelation> table;
    BSTR name = SysAllocString(L"Orders");
    sql->Table(name, table.Put());
    ComPtr<SqlField> id;
    BSTR column = SysAllocString(L"Id");
    table->Field(column, id.Put());
    ComPtr<SqlCondition> isFive;
    id->Eq(Long(5), isFive.Put());
    ComPtr<SqlRelation> query;
    table->Where(isFive.Get(), query.Put());
    tally.Equal(SqlOf(query.Get()), std::wstring(L"SELECT * FROM Orders WHERE Orders.Id = 5"),
                "early-bound Where");

    // Where on the table made a new object, but Where on a query returns that same query, so a
    // client may chain calls or ignore the result. Field behaves the other way: each call makes a
    // fresh object, even for the same column.
    ComPtr<SqlRelation> again;
    query->Where(isFive.Get(), again.Put());
    tally.Expect(SameObject(again.Get(), query.Get()), "q.Where(c) is q");
    ComPtr<SqlField> otherId;
    table->Field(column, otherId.Put());
    tally.Expect(!SameObject(otherId.Get(), id.Get()), "two Field calls give two objects");

    // The argument list is a SAFEARRAY of Variant passed by pointer, the form a variable argument
    // list takes in automation. Indices 0, 1, 2 receive the values 1, 2, 3.
    SAFEARRAY* list = SafeArrayCreateVector(VT_VARIANT, 0, 3);
    for (LONG i = 0; i < 3; ++i) {
        VARIANT item = Long(i + 1);
        SafeArrayPutElement(list, &i, &item);
    }
    ComPtr<SqlCondition> in;
    id->In(&list, in.Put());
    // The array is destroyed before the condition is rendered, so the comparison that follows also
    // proves that the condition does not depend on the caller's array.
    SafeArrayDestroy(list);
    tally.Equal(SqlOf(in.Get()), std::wstring(L"Orders.Id IN (1, 2, 3)"), "early-bound In");

    // Null has to be built as VT_NULL; VariantInit alone gives VT_EMPTY, which is a different
    // value.
    VARIANT null;
    VariantInit(&null);
    V_VT(&null) = VT_NULL;
    ComPtr<SqlCondition> failed;
    // The result is severity error, facility control (10) and code 5, which makes 0x800A0005, the
    // form in which automation clients see run-time error 5. The description travels separately,
    // in the error object.
    HRESULT hr = id->Lt(null, failed.Put());
    ErrorSeen error = LastError();
    tally.Equal(hr, MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 5), "Lt(Null) raises 5");
    tally.Equal(error.description, std::wstring(L"Unexpected Null value in < comparison."),
                "Lt(Null) description");
    tally.Expect(failed.Get() == nullptr, "a failed call returns nothing");

    ComPtr<SqlRelation> customers;
    BSTR customersName = SysAllocString(L"Customers");
    sql->Table(customersName, customers.Put());
    // The join type is an optional parameter passed by address, so it needs a variable. The
    // late-bound test leaves the same parameter out and gets an INNER JOIN.
    SqlJoinTypes left = LeftJoin;
    ComPtr<SqlJoinBuilder> builder;
    table->Join(customers.Get(), &left, builder.Put());
    ComPtr<SqlRelation> join;
    builder->On(isFive.Get(), join.Put());
    tally.Equal(SqlOf(join.Get()), std::wstring(L"(Orders LEFT JOIN Customers ON Orders.Id = 5)"),
                "early-bound Join with a join type");
    SysFreeString(customersName);
    SysFreeString(column);
    SysFreeString(name);
}

// Repeats the basic calls through IDispatch only. Ownership differs from the early-bound test:
// variants given to CallByName are consumed by it, while those that receive results belong to this
// function.
void LateBinding(_SQLStatic* sql) {
    VARIANT result;
    CallByName(sql, L"Table", {Text(L"Orders")}, &result);
    // The variant is not cleared after this, because the reference it holds passes to the handle.
    // Clearing it as well would release the table twice.
    ComPtr<IDispatch> table(V_DISPATCH(&result));

    // The default member: t("Id").
    ComPtr<IDispatch> dispatch;
    // Invoke is called directly here, since the default member is reached by the fixed identifier
    // DISPID_VALUE and has no name to look up. With a single argument the reversed order makes no
    // difference, and the count of named arguments is zero.
    table->QueryInterface(IID_IDispatch, dispatch.PutVoid());
    VARIANT idName = Text(L"Id");
    DISPPARAMS params{&idName, nullptr, 1, 0};
    VARIANT field;
    VariantInit(&field);
    EXCEPINFO exception{};
    HRESULT hr = dispatch->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET | DISPATCH_METHOD,
                                  &params, &field, &exception, nullptr);
    VariantClear(&idName);
    tally.Expect(SUCCEEDED(hr) && V_VT(&field) == VT_DISPATCH, "default member reaches Field");
    // Everything below works on the field, so without it the remaining checks would use an invalid
    // pointer.
    if (FAILED(hr)) {
        return;
    }
    ComPtr<IDispatch> id(V_DISPATCH(&field));
    tally.Equal(SqlOf(id.Get()), std::wstring(L"Orders.Id"), "t(\"Id\")");

    // By the published dispatch identifier alone: ToSql is 0x60030000.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // Skips GetIDsOfNames altogether, as a client compiled against the published identifiers does.
    // A change of the identifier breaks such clients even while calls by name go on working.
    VARIANT text;
    VariantInit(&text);
    hr = dispatch->Invoke(0x60030000, IID_NULL, 0, DISPATCH_METHOD, &none, &text, &exception,
                          nullptr);
    tally.Expect(
        SUCCEEDED(hr) && V_VT(&text) == VT_BSTR && std::wstring(V_BSTR(&text)) == L"Orders",
        "ToSql by its dispatch identifier");
    VariantClear(&text);

    // SQL has no empty list, so In without arguments renders a condition that is false for every
    // row instead of the invalid IN ().
    tally.Equal(LateSql(id.Get(), L"In", {}), std::wstring(L"1 = 0"), "In with no argument");
    tally.Equal(LateSql(id.Get(), L"In", {Long(7)}), std::wstring(L"Orders.Id IN (7)"),
                "In with one argument");
    // Shows the argument order end to end: CallByName reverses the three values, and they appear
    // in call order in the text. The lower-case name must resolve too, because automation names
    // ignore case.
    tally.Equal(LateSql(id.Get(), L"notin", {Long(1), Text(L"a"), Long(3)}),
                std::wstring(L"Orders.Id NOT IN (1, 'a', 3)"),
                "NotIn with three arguments, name in any case");

    // A client that passes a variable by reference sends VT_BYREF | VT_VARIANT with the address of
    // its own variant. The target, here on the stack, must outlive the call; the value 5 it holds
    // needs no release.
    VARIANT five = Long(5);
    VARIANT byReference;
    VariantInit(&byReference);
    V_VT(&byReference) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&byReference) = &five;
    tally.Equal(LateSql(id.Get(), L"Eq", {byReference}), std::wstring(L"Orders.Id = 5"),
                "argument by reference is looked through");

    // The variants customers and condition are handed to CallByName and cleared through its
    // copies, so they are not cleared again here. Of builder only the pointer is used, so its
    // reference is still ours and is cleared after the call.
    VARIANT customers;
    CallByName(sql, L"Table", {Text(L"Customers")}, &customers);
    VARIANT condition;
    CallByName(id.Get(), L"Eq", {Long(1)}, &condition);
    VARIANT builder;
    CallByName(table.Get(), L"Join", {customers}, &builder);
    tally.Equal(LateSql(V_DISPATCH(&builder), L"On", {condition}),
                std::wstring(L"(Orders INNER JOIN Customers ON Orders.Id = 1)"),
                "Join with the join type omitted");
    VariantClear(&builder);

    // The two failures take different routes. One argument too many is an error of the call itself
    // and comes back as the HRESULT; a wrong type is raised by the member, so Invoke returns
    // DISP_E_EXCEPTION and the real number, 0x800A000D for 13, stands in scode.
    EXCEPINFO failure{};
    VARIANT ignored;
    hr = CallByName(id.Get(), L"Gt", {Text(L"x"), Long(2)}, &ignored, &failure);
    tally.Equal(hr, DISP_E_BADPARAMCOUNT, "too many arguments");
    VARIANT notACondition = Long(3);
    hr = CallByName(table.Get(), L"Where", {notACondition}, &ignored, &failure);
    tally.Expect(hr == DISP_E_EXCEPTION && failure.scode == MAKE_HRESULT(1, FACILITY_CONTROL, 13),
                 "a number where a condition belongs is a type mismatch");
    // This EXCEPINFO was passed in, so its strings are freed here and not in CallByName.
    SysFreeString(failure.bstrDescription);
    SysFreeString(failure.bstrSource);
    SysFreeString(failure.bstrHelpFile);
}

// Hands the client's own classes to Kestrel in each role: a condition, a relation, a collection of
// arguments, and last an array of the wrong element type. The checks cover both the rendered text
// and the client's errors on their way back.
void ClientObjects(_SQLStatic* sql) {
    ComPtr<SqlRelation> table;
    BSTR name = SysAllocString(L"Orders");
    sql->Table(name, table.Put());
    SysFreeString(name);

    // A ClientObject starts with a count of one. The handle takes over that first reference, so
    // there is no AddRef here and no Release by hand.
    ComPtr<TextCondition> condition(new TextCondition(L"x = 1"));
    ComPtr<SqlRelation> query;
    table->Where(condition.Get(), query.Put());
    tally.Equal(SqlOf(query.Get()), std::wstring(L"SELECT * FROM Orders WHERE x = 1"),
                "a client's condition renders through its ToSql");
    BSTR stringified = nullptr;
    sql->Stringify(condition.Get(), &stringified);
    tally.Equal(std::wstring(stringified ? stringified : L""), std::wstring(L"x = 1"),
                "Stringify of a client's element");
    SysFreeString(stringified);

    // Built with fails set to true. Where accepts the condition without rendering it, so the
    // refusal comes only when the whole query is asked for its SQL below.
    ComPtr<TextCondition> refusing(new TextCondition(L"", true));
    ComPtr<SqlRelation> failing;
    table->Where(refusing.Get(), failing.Put());
    ComPtr<SqlElement> element;
    failing->QueryInterface(IID_SqlElement, element.PutVoid());
    BSTR text = nullptr;
    HRESULT hr = element->ToSql(&text);
    // Number, description and source must all arrive as the client's ToSql set them. The number is
    // control-facility code 1001, which is 0x800A03E9, and it would be lost if the query put its
    // own error in its place.
    ErrorSeen error = LastError();
    tally.Equal(hr, TextCondition::kFailure, "a client's error number passes through");
    tally.Equal(error.description, std::wstring(L"client says no"),
                "a client's description passes through");
    tally.Equal(error.source, std::wstring(L"TextCondition"), "a client's source passes through");

    // The client's relation renders as a table with its alias, Clients c, and each operand of the
    // union stands in its own parentheses.
    ComPtr<ClientRelation> clients(new ClientRelation());
    ComPtr<SqlRelation> united;
    table->Union(clients.Get(), united.Put());
    tally.Equal(SqlOf(united.Get()), std::wstring(L"((Orders) UNION (Clients c))"),
                "a client's relation as a union operand");

    // The collection is passed as one object, yet its items become the arguments. The call keeps
    // the collection and not a copy of its items: after the third Add the same field object
    // renders F(1, 2, 3) instead of F(1, 2).
    ComPtr<ClientCollection> collection(new ClientCollection());
    collection->Add(Long(1));
    collection->Add(Long(2));
    VARIANT arguments = Object(collection.Get());
    ComPtr<SqlField> call;
    BSTR function = SysAllocString(L"F");
    sql->Func(function, &arguments, VARIANT_FALSE, call.Put());
    SysFreeString(function);
    tally.Equal(SqlOf(call.Get()), std::wstring(L"F(1, 2)"), "a client's Collection as arguments");
    collection->Add(Long(3));
    tally.Equal(SqlOf(call.Get()), std::wstring(L"F(1, 2, 3)"),
                "items added later show in later renderings");
    // Gives back only the reference that Object added; the collection lives on in its handle and
    // is used again below.
    VariantClear(&arguments);

    // Among the values of an IN list a collection is one item, which has no text.
    ComPtr<SqlField> id;
    BSTR column = SysAllocString(L"Id");
    table->Field(column, id.Put());
    SysFreeString(column);
    VARIANT inList;
    CallByName(id.Get(), L"In", {Object(collection.Get())}, &inList);
    text = nullptr;
    // In accepts the collection and the failure comes at ToSql. Should In itself fail, this
    // starting value stays and the check for error 5 fails, so the two cases cannot be confused.
    hr = E_FAIL;
    ComPtr<SqlElement> inElement;
    if (V_VT(&inList) == VT_DISPATCH) {
        V_DISPATCH(&inList)->QueryInterface(IID_SqlElement, inElement.PutVoid());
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
    // SafeArrayPutElement copies the string into the array, so the original is freed at once. For
    // VT_BSTR the element argument is the BSTR itself and not its address, unlike the number and
    // variant elements elsewhere.
    LONG first = 0;
    BSTR only = SysAllocString(L"a");
    SafeArrayPutElement(texts, &first, only);
    SysFreeString(only);
    // The variant takes ownership of the array: the VariantClear at the end destroys the array and
    // the string in it, so there is no SafeArrayDestroy.
    VARIANT textArray;
    VariantInit(&textArray);
    V_VT(&textArray) = VT_ARRAY | VT_BSTR;
    V_ARRAY(&textArray) = texts;
    ComPtr<SqlField> refused;
    function = SysAllocString(L"F");
    hr = sql->Func(function, &textArray, VARIANT_FALSE, refused.Put());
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
void PerThreadSql(_Singletons* application, _SQLStatic* mine) {
    // Asks the application object again on the same thread and compares identities, since two
    // interface pointers alone would prove nothing.
    ComPtr<_SQLStatic> again;
    application->get_SQL(again.Put());
    tally.Expect(SameObject(again.Get(), mine), "SQL twice on one thread is one object");

    // Two signals cross the threads. The first brings over the identity of the other SQL object,
    // as an integer because it is only compared and may not be called from this apartment; the
    // second tells the other thread that the comparison is done, so both objects are alive while
    // it is made.
    std::promise<std::uintptr_t> theirs;
    std::promise<void> compared;
    std::shared_future<void> done = compared.get_future().share();
    std::thread other([&] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        {
            // The handles live in an inner scope so that they are released before CoUninitialize
            // ends the apartment their objects belong to.
            ComPtr<_Singletons> app;
            CoCreateInstance(CLSID_Singletons, nullptr, CLSCTX_INPROC_SERVER, IID__Singletons,
                             app.PutVoid());
            ComPtr<_SQLStatic> sql;
            app->get_SQL(sql.Put());
            ComPtr<IUnknown> identity;
            sql->QueryInterface(IID_IUnknown, identity.PutVoid());
            theirs.set_value(reinterpret_cast<std::uintptr_t>(identity.Get()));
            done.wait();
        }
        CoUninitialize();
    });
    ComPtr<IUnknown> identity;
    mine->QueryInterface(IID_IUnknown, identity.PutVoid());
    // This thread blocks here without serving messages. That works because the other thread uses
    // only objects it created in its own apartment and never calls into this one; a test that
    // calls across must go through OnOtherApartment.
    tally.Expect(theirs.get_future().get() != reinterpret_cast<std::uintptr_t>(identity.Get()),
                 "two threads get two SQL objects");
    // Must come before join: the other thread waits for this signal, and joining first would leave
    // both threads waiting for each other.
    compared.set_value();
    other.join();
}

// Runs `work` on a new apartment thread while this apartment keeps serving the calls that
// thread makes back into objects living here.
template <class Work>
void OnOtherApartment(Work work) {
    // A manual-reset event, initially unset: once signalled it stays so, and the waiting loop
    // cannot miss it.
    HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread other([&] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        work();
        CoUninitialize();
        // Signalled after CoUninitialize, because ending that apartment may still release proxies
        // to objects living here, and those calls need this thread's message loop as well.
        SetEvent(finished);
    });
    // Calls into a single-threaded apartment arrive as window messages, so a plain join would
    // leave the other thread's calls unanswered and hang. The wait ends with WAIT_OBJECT_0 for the
    // event, and with the next value, WAIT_OBJECT_0 + 1, when there are messages to serve.
    while (MsgWaitForMultipleObjects(1, &finished, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        // The queue is emptied on each turn, since the wait wakes only for input that is new since
        // it was last looked at; a message left behind could stay there unserved.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
    }
    other.join();
    CloseHandle(finished);
}

// Another apartment reaches a table through a proxy that the type library marshals.
void CrossApartment(_SQLStatic* sql) {
    ComPtr<SqlRelation> table;
    BSTR name = SysAllocString(L"Orders");
    sql->Table(name, table.Put());
    SysFreeString(name);
    // An interface pointer is valid only in its own apartment. The stream carries the marshalled
    // form, which the other thread turns into a proxy of its own.
    IStream* stream = nullptr;
    HRESULT hr = CoMarshalInterThreadInterfaceInStream(IID_SqlRelation, table.Get(), &stream);
    if (!tally.Expect(SUCCEEDED(hr), "a relation can be marshalled to another apartment")) {
        return;
    }
    std::wstring seen;
    // Starts as a failure, so that the early return in the work below is seen as a failed check
    // and not as a success.
    HRESULT callResult = E_FAIL;
    OnOtherApartment([&] {
        ComPtr<SqlRelation> proxy;
        // Unmarshals once and releases the stream, also when it fails, so the stream must not be
        // touched afterwards by either thread.
        if (FAILED(CoGetInterfaceAndReleaseStream(stream, IID_SqlRelation, proxy.PutVoid()))) {
            return;
        }
        BSTR column = SysAllocString(L"Id");
        // The returned field lives in the first apartment too, so it comes back as a proxy, and
        // rendering it makes further calls across. Both handles are released when the work
        // returns, before that thread uninitializes.
        ComPtr<SqlField> field;
        callResult = proxy->Field(column, field.Put());
        SysFreeString(column);
        if (SUCCEEDED(callResult)) {
            seen = SqlOf(field.Get());
        }
    });
    // The work wrote these variables on the other thread; reading them is in order because
    // OnOtherApartment has joined it.
    tally.Equal(callResult, S_OK, "a call through the proxy succeeds");
    tally.Equal(seen, std::wstring(L"Orders.Id"), "the proxy's result renders");
}

using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();

}  // namespace

// The extension type library (KestrelExtensions): the query vocabulary early-bound through its own
// interfaces, which every object of the original interface they extend answers, and late-bound by
// name on the same objects.
void Extensions(_SQLStatic* sql) {
    ComPtr<SQLStaticVocabulary> vocabulary;
    tally.Expect(SUCCEEDED(sql->QueryInterface(IID_SQLStaticVocabulary, vocabulary.PutVoid())),
                 "SQL answers SQLStaticVocabulary");
    ComPtr<SqlRelation> orders;
    ComPtr<SqlRelation> customers;
    BSTR ordersName = SysAllocString(L"Orders");
    BSTR customersName = SysAllocString(L"Customers");
    BSTR o = SysAllocString(L"o");
    BSTR c = SysAllocString(L"c");
    ComPtr<SqlRelation> table;
    sql->Table(ordersName, table.Put());
    table->As(o, orders.Put());
    table.Reset();
    sql->Table(customersName, table.Put());
    table->As(c, customers.Put());
    BSTR customerId = SysAllocString(L"CustomerId");
    BSTR id = SysAllocString(L"Id");
    BSTR country = SysAllocString(L"Country");
    ComPtr<SqlField> ordersCustomerId;
    ComPtr<SqlField> customersId;
    ComPtr<SqlField> customersCountry;
    orders->Field(customerId, ordersCustomerId.Put());
    customers->Field(id, customersId.Put());
    customers->Field(country, customersCountry.Put());
    // An early-bound call leaves its arguments to the caller, so the object variant is cleared by
    // hand right after Eq. A late-bound call through CallByName would have consumed it.
    VARIANT idObject = Object(customersId.Get());
    ComPtr<SqlCondition> on1;
    ordersCustomerId->Eq(idObject, on1.Put());
    VariantClear(&idObject);
    // A correlated subquery: its condition names c.Id, a column of the outer Customers c, so this
    // query makes sense only inside the EXISTS below.
    ComPtr<SqlRelation> subquery;
    orders->Where(on1.Get(), subquery.Put());

    ComPtr<IDispatch> exists;
    vocabulary->Exists(subquery.Get(), exists.Put());
    ComPtr<SqlCondition> existsCondition;
    // Exists returns a plain IDispatch. Asking it for SqlCondition is what lets the result go into
    // the original Where, which knows nothing of the extension library.
    tally.Expect(SUCCEEDED(exists->QueryInterface(IID_SqlCondition, existsCondition.PutVoid())),
                 "EXISTS is a SqlCondition");
    ComPtr<SqlRelation> filtered;
    customers->Where(existsCondition.Get(), filtered.Put());
    tally.Equal(SqlOf(filtered.Get()),
                std::wstring(L"SELECT * FROM Customers c WHERE EXISTS (SELECT * FROM Orders o "
                             L"WHERE o.CustomerId = c.Id)"),
                "early-bound Exists");

    VARIANT nl = Text(L"NL");
    ComPtr<SqlCondition> isNl;
    customersCountry->Eq(nl, isNl.Put());
    VariantClear(&nl);
    ComPtr<IDispatch> negated;
    vocabulary->Not(isNl.Get(), negated.Put());
    tally.Equal(SqlOf(negated.Get()), std::wstring(L"NOT (c.Country = 'NL')"), "early-bound Not");
    tally.Equal(LateSql(sql, L"Not", {Object(isNl.Get())}), std::wstring(L"NOT (c.Country = 'NL')"),
                "late-bound Not on SQL");

    ComPtr<IDispatch> nothing;
    // A null pointer is how a client's Nothing arrives. It must raise error 91, 0x800A005B,
    // instead of being dereferenced.
    HRESULT hr = vocabulary->Not(nullptr, nothing.Put());
    tally.Equal(hr, MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 91), "Not(Nothing) raises 91");

    // A field's and a relation's extension interfaces.
    ComPtr<SqlFieldVocabulary> fieldVocabulary;
    tally.Expect(SUCCEEDED(ordersCustomerId->QueryInterface(IID_SqlFieldVocabulary,
                                                            fieldVocabulary.PutVoid())),
                 "a field answers SqlFieldVocabulary");
    ComPtr<IDispatch> descending;
    fieldVocabulary->get_Desc(descending.Put());
    tally.Equal(SqlOf(descending.Get()), std::wstring(L"o.CustomerId DESC"), "early-bound Desc");
    ComPtr<IDispatch> between;
    fieldVocabulary->Between(Long(10), Long(20), between.Put());
    tally.Equal(SqlOf(between.Get()), std::wstring(L"o.CustomerId BETWEEN 10 AND 20"),
                "early-bound Between");
    // The bound lists the element count first and the lower bound second, so this is a two-element
    // array with indices 1 and 2. It holds 10 and 20 as plain Longs, which shows that neither a
    // zero base nor Variant elements are required.
    SAFEARRAYBOUND fromOne{2, 1};
    SAFEARRAY* pick = SafeArrayCreate(VT_I4, 1, &fromOne);
    for (LONG index : {1L, 2L}) {
        LONG value = index * 10;
        SafeArrayPutElement(pick, &index, &value);
    }
    VARIANT pickList;
    VariantInit(&pickList);
    V_VT(&pickList) = VT_ARRAY | VT_I4;
    V_ARRAY(&pickList) = pick;
    ComPtr<IDispatch> picked;
    fieldVocabulary->InArray(pickList, picked.Put());
    VariantClear(&pickList);
    tally.Equal(SqlOf(picked.Get()), std::wstring(L"o.CustomerId IN (10, 20)"),
                "early-bound InArray of a Long array from 1");
    ComPtr<IDispatch> notPicked;
    // A lone number is no array and is refused. The description must name the member that was
    // called, NotInArray, and not its positive twin.
    HRESULT refusedHr = fieldVocabulary->NotInArray(Long(7), notPicked.Put());
    ErrorSeen arrayError = LastError();
    tally.Equal(refusedHr, MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 5),
                "NotInArray of a value raises 5");
    tally.Equal(arrayError.description,
                std::wstring(L"NotInArray takes a one-dimensional array of values and elements"),
                "NotInArray of a value: description");
    ComPtr<SqlRelationVocabulary> relationVocabulary;
    tally.Expect(
        SUCCEEDED(orders->QueryInterface(IID_SqlRelationVocabulary, relationVocabulary.PutVoid())),
        "a table answers SqlRelationVocabulary");
    // SafeArrayPutElement copies the variant and adds a reference, so item is cleared at once. The
    // array's own reference goes with SafeArrayDestroy after the call.
    SAFEARRAY* items = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    LONG first = 0;
    VARIANT item = Object(descending.Get());
    SafeArrayPutElement(items, &first, &item);
    VariantClear(&item);
    ComPtr<IDispatch> ordered;
    relationVocabulary->OrderBy(&items, ordered.Put());
    SafeArrayDestroy(items);
    tally.Equal(SqlOf(ordered.Get()),
                std::wstring(L"SELECT * FROM Orders o ORDER BY o.CustomerId DESC"),
                "early-bound OrderBy");
    ComPtr<SqlRelationVocabulary> query;
    ordered->QueryInterface(IID_SqlRelationVocabulary, query.PutVoid());
    // An omitted optional argument is not an empty variant but VT_ERROR with DISP_E_PARAMNOTFOUND.
    // The missing count leaves out the FETCH part and ends the text at OFFSET 20 ROWS.
    VARIANT omitted;
    VariantInit(&omitted);
    V_VT(&omitted) = VT_ERROR;
    V_ERROR(&omitted) = DISP_E_PARAMNOTFOUND;
    ComPtr<IDispatch> paged;
    query->Offset(Long(20), omitted, paged.Put());
    // Offset changes the query in place, so from here on ordered and paged are two handles on one
    // object and both render the OFFSET.
    tally.Expect(SameObject(paged.Get(), ordered.Get()), "Offset on a query returns the query");
    tally.Equal(SqlOf(paged.Get()),
                std::wstring(L"SELECT * FROM Orders o ORDER BY o.CustomerId DESC OFFSET 20 ROWS"),
                "early-bound Offset without Fetch");
    ComPtr<IDispatch> refused;
    // The plain table has no ORDER BY, which SQL Server requires for OFFSET. The call itself is
    // refused, with a description that tells the client what to do first.
    hr = relationVocabulary->Offset(Long(1), Long(1), refused.Put());
    ErrorSeen error = LastError();
    tally.Equal(hr, MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 5),
                "Offset on a table raises 5");
    tally.Equal(error.description, std::wstring(L"Offset needs an ORDER BY: call OrderBy first"),
                "Offset without ORDER BY: description");
    ComPtr<IDispatch> cross;
    relationVocabulary->CrossJoin(customers.Get(), cross.Put());
    tally.Equal(SqlOf(cross.Get()), std::wstring(L"(Orders o CROSS JOIN Customers c)"),
                "early-bound CrossJoin");
    tally.Equal(LateSql(orders.Get(), L"CrossJoin", {Object(customers.Get())}),
                std::wstring(L"(Orders o CROSS JOIN Customers c)"), "late-bound CrossJoin");

    // An original interface is not an extension's: a condition answers none of them.
    ComPtr<SqlFieldVocabulary> notAField;
    tally.Expect(FAILED(isNl->QueryInterface(IID_SqlFieldVocabulary, notAField.PutVoid())),
                 "a condition does not answer SqlFieldVocabulary");

    // The extension library is registered with the server.
    ComPtr<ITypeLib> library;
    // Looks the library up in the registry by its identifier and version 1.0, so this check needs
    // the registration that RegisterServer writes on the machine, not merely a loaded DLL.
    tally.Expect(SUCCEEDED(LoadRegTypeLib(LIBID_KestrelExtensions, 1, 0, 0, library.Put())),
                 "KestrelExtensions 1.0 is registered");
    for (BSTR text : {ordersName, customersName, o, c, customerId, id, country}) {
        SysFreeString(text);
    }
}

// Safe statements, early-bound through the extension library: a compiled statement is a
// SqlStatement with its text, its values (an array of Variant from 0, each of its own type) and
// their count; a client's own element keeps its text.
// Queries and words as values: SQLStaticQueryValues on SQL, SqlFieldQueryValues on a field,
// early-bound, and late-bound by name for a member that takes a variable argument list.
void QueryValues(_SQLStatic* sql) {
    // Checks values that stand for more than a literal: the star, a query inside IN, a subquery
    // and a date part. Without the interface the test ends, because every later call goes through
    // it.
    ComPtr<SQLStaticQueryValues> values;
    if (!tally.Expect(SUCCEEDED(sql->QueryInterface(IID_SQLStaticQueryValues, values.PutVoid())),
                      "SQL answers SQLStaticQueryValues")) {
        return;
    }
    BSTR ordersName = SysAllocString(L"Orders");
    BSTR customersName = SysAllocString(L"Customers");
    BSTR oName = SysAllocString(L"o");
    BSTR cName = SysAllocString(L"c");
    BSTR idName = SysAllocString(L"Id");
    BSTR customerIdName = SysAllocString(L"CustomerId");
    BSTR countName = SysAllocString(L"COUNT");
    BSTR dayName = SysAllocString(L"day");
    BSTR rawText = SysAllocString(L"DATEADD(?, ?, ?)");
    ComPtr<SqlRelation> ordersTable;
    ComPtr<SqlRelation> orders;
    sql->Table(ordersName, ordersTable.Put());
    ordersTable->As(oName, orders.Put());
    ComPtr<SqlRelation> customersTable;
    ComPtr<SqlRelation> customers;
    sql->Table(customersName, customersTable.Put());
    customersTable->As(cName, customers.Put());

    ComPtr<IDispatch> star;
    values->get_Star(star.Put());
    // The star is an object, so Func gets it as a single argument. It must render as COUNT(*),
    // whereas a text "*" would be a quoted literal.
    VARIANT starArgument = Object(star.Get());
    ComPtr<SqlField> count;
    sql->Func(countName, &starArgument, VARIANT_FALSE, count.Put());
    VariantClear(&starArgument);
    tally.Equal(SqlOf(count.Get()), std::wstring(L"COUNT(*)"), "early-bound Star");

    ComPtr<SqlField> customerId;
    orders->Field(customerIdName, customerId.Put());
    ComPtr<SqlField> id;
    customers->Field(idName, id.Put());
    SAFEARRAY* items = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    LONG first = 0;
    VARIANT item = Object(id.Get());
    SafeArrayPutElement(items, &first, &item);
    VariantClear(&item);
    ComPtr<SqlRelation> ids;
    customers->Select(&items, ids.Put());
    ComPtr<SqlFieldQueryValues> fieldValues;
    if (tally.Expect(
            SUCCEEDED(customerId->QueryInterface(IID_SqlFieldQueryValues, fieldValues.PutVoid())),
            "a field answers SqlFieldQueryValues")) {
        ComPtr<IDispatch> in;
        fieldValues->InQuery(ids.Get(), in.Put());
        tally.Equal(SqlOf(in.Get()),
                    std::wstring(L"o.CustomerId IN (SELECT c.Id FROM Customers c)"),
                    "early-bound InQuery");
        ComPtr<IDispatch> refused;
        // The operand has to be a query. A bare table is refused with error 5 and not silently
        // turned into SELECT *.
        HRESULT hr = fieldValues->NotInQuery(customers.Get(), refused.Put());
        tally.Equal(hr, MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 5),
                    "NotInQuery of a table raises 5");
    }

    ComPtr<IDispatch> subquery;
    values->Subquery(ids.Get(), subquery.Put());
    tally.Equal(SqlOf(subquery.Get()), std::wstring(L"(SELECT c.Id FROM Customers c)"),
                "early-bound Subquery");

    ComPtr<IDispatch> day;
    values->DatePart(dayName, day.Put());
    ComPtr<IDispatch> raw;
    SAFEARRAY* rawValues = SafeArrayCreateVector(VT_VARIANT, 0, 3);
    // One item for each question mark, in order: the date part becomes the bare word day, the
    // number 7 a literal and the field its qualified name.
    VARIANT rawItems[3] = {Object(day.Get()), Long(7), Object(customerId.Get())};
    for (LONG index = 0; index < 3; ++index) {
        // The array takes its own copy, so each source item is cleared in the same turn. After the
        // loop only the array holds references.
        SafeArrayPutElement(rawValues, &index, &rawItems[index]);
        VariantClear(&rawItems[index]);
    }
    // The variant owns the array and everything in it, and its clear comes before the rendering;
    // the comparison therefore also shows that Raw does not rely on the caller's array.
    VARIANT rawArgument;
    VariantInit(&rawArgument);
    V_VT(&rawArgument) = VT_ARRAY | VT_VARIANT;
    V_ARRAY(&rawArgument) = rawValues;
    values->Raw(rawText, rawArgument, raw.Put());
    VariantClear(&rawArgument);
    tally.Equal(SqlOf(raw.Get()), std::wstring(L"DATEADD(day, 7, o.CustomerId)"),
                "early-bound Raw with a date part, a value and a field");

    tally.Equal(LateSql(sql, L"Select", {Object(count.Get())}), std::wstring(L"SELECT COUNT(*)"),
                "late-bound Select on SQL, without FROM");
    SafeArrayDestroy(items);
    for (BSTR name : {ordersName, customersName, oName, cName, idName, customerIdName, countName,
                      dayName, rawText}) {
        SysFreeString(name);
    }
}

// Builds one condition of three parts, a text, a number and a client's own fragment, and compiles
// it in each style: 1 gives @p1 and @p2, 2 writes the values inline, omitted gives a question
// mark, and 3 is refused. Quoting helpers and the late-bound route follow.
void SafeStatements(_SQLStatic* sql) {
    ComPtr<SQLStaticSafeStatements> safe;
    if (!tally.Expect(SUCCEEDED(sql->QueryInterface(IID_SQLStaticSafeStatements, safe.PutVoid())),
                      "SQL answers SQLStaticSafeStatements")) {
        return;
    }
    BSTR ordersName = SysAllocString(L"Orders");
    BSTR statusName = SysAllocString(L"Status");
    BSTR totalName = SysAllocString(L"Total");
    ComPtr<SqlRelation> orders;
    sql->Table(ordersName, orders.Put());
    ComPtr<SqlField> status;
    ComPtr<SqlField> total;
    orders->Field(statusName, status.Put());
    orders->Field(totalName, total.Put());
    VARIANT open = Text(L"open");
    ComPtr<SqlCondition> isOpen;
    status->Eq(open, isOpen.Put());
    VariantClear(&open);
    ComPtr<SqlCondition> large;
    total->Gt(Long(100), large.Put());
    // Created with one reference, held by this raw pointer. And keeps the condition for later
    // rendering, so the Release after it leaves the combined condition as the owner.
    auto* client = new TextCondition(L"Orders.Note = 'x'");
    ComPtr<SqlCondition> both;
    ComPtr<SqlCondition> all;
    isOpen->And(large.Get(), both.Put());
    both->And(client, all.Put());
    client->Release();

    ComPtr<IDispatch> compiled;
    safe->Compile(all.Get(), Long(1), compiled.Put());
    ComPtr<_SqlStatement> statement;
    if (!tally.Expect(
            compiled && SUCCEEDED(compiled->QueryInterface(IID__SqlStatement, statement.PutVoid())),
            "Compile gives a SqlStatement")) {
        return;
    }
    BSTR text = nullptr;
    statement->get_Text(&text);
    // Kestrel's own values leave the text and become numbered parameters in order of appearance.
    // The client's element is known only by its text, so 'x' stays in place and adds no value: the
    // count is 2, not 3.
    tally.Equal(std::wstring(text == nullptr ? L"" : text),
                std::wstring(L"Orders.Status = @p1 AND Orders.Total > @p2 AND Orders.Note = 'x'"),
                "early-bound Compile: the text, the client's condition as it wrote it");
    SysFreeString(text);
    LONG count = 0;
    statement->get_Count(&count);
    tally.Equal(count, LONG{2}, "early-bound Count");
    VARIANT values;
    VariantInit(&values);
    statement->get_Values(&values);
    if (tally.Expect(V_VT(&values) == (VT_ARRAY | VT_VARIANT), "Values is an array of Variant")) {
        // Both start at -1, so a bound that was never written cannot pass for the expected 0.
        LONG lower = -1;
        LONG upper = -1;
        SafeArrayGetLBound(V_ARRAY(&values), 1, &lower);
        SafeArrayGetUBound(V_ARRAY(&values), 1, &upper);
        tally.Expect(lower == 0 && upper == 1, "Values from 0 to 1");
        VARIANT first;
        VARIANT second;
        VariantInit(&first);
        VariantInit(&second);
        // SafeArrayGetElement gives copies that the caller owns, so both variants are cleared
        // below, apart from the array itself. Each must keep its own type: a BSTR for the status
        // and a Long for the total, not two texts.
        LONG index = 0;
        SafeArrayGetElement(V_ARRAY(&values), &index, &first);
        index = 1;
        SafeArrayGetElement(V_ARRAY(&values), &index, &second);
        tally.Expect(V_VT(&first) == VT_BSTR && std::wstring(V_BSTR(&first)) == L"open",
                     "the first value, a text");
        tally.Expect(V_VT(&second) == VT_I4 && V_I4(&second) == 100, "the second value, a Long");
        VariantClear(&first);
        VariantClear(&second);
    }
    VariantClear(&values);

    ComPtr<IDispatch> refused;
    HRESULT hr = safe->Compile(all.Get(), Long(3), refused.Put());
    tally.Equal(hr, MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 5), "Compile with style 3");
    tally.Equal(LastError().description,
                std::wstring(L"Compile: the style is 0 for ?, 1 for @p1, @p2, ... or 2 for the "
                             L"values written inline (got 3)"),
                "Compile with style 3: description");
    ComPtr<IDispatch> inlined;
    safe->Compile(all.Get(), Long(2), inlined.Put());
    ComPtr<_SqlStatement> inlineStatement;
    if (inlined) {
        inlined->QueryInterface(IID__SqlStatement, inlineStatement.PutVoid());
    }
    if (tally.Expect(inlineStatement.Get() != nullptr, "Compile with style 2")) {
        // The same condition as in style 1, now with its values as literals: the text carries the
        // N prefix, and there is nothing left to pass as parameters.
        inlineStatement->get_Text(&text);
        tally.Equal(std::wstring(text == nullptr ? L"" : text),
                    std::wstring(L"Orders.Status = N'open' AND Orders.Total > 100 AND "
                                 L"Orders.Note = 'x'"),
                    "style 2: the values inline");
        SysFreeString(text);
        // Zero is the expected answer here, so the variable is first set to something else;
        // otherwise a call that wrote nothing would pass.
        count = -1;
        inlineStatement->get_Count(&count);
        tally.Equal(count, LONG{0}, "style 2: no values");
    }
    VARIANT omitted;
    VariantInit(&omitted);
    V_VT(&omitted) = VT_ERROR;
    V_ERROR(&omitted) = DISP_E_PARAMNOTFOUND;
    ComPtr<IDispatch> positional;
    safe->Compile(isOpen.Get(), omitted, positional.Put());
    ComPtr<_SqlStatement> positionalStatement;
    if (positional) {
        positional->QueryInterface(IID__SqlStatement, positionalStatement.PutVoid());
    }
    if (tally.Expect(positionalStatement.Get() != nullptr, "Compile with the style omitted")) {
        positionalStatement->get_Text(&text);
        tally.Equal(std::wstring(text), std::wstring(L"Orders.Status = ?"), "style omitted: ?");
        SysFreeString(text);
    }

    BSTR zoe = SysAllocString(L"Zo\u00eb \u0416'");
    ComPtr<IDispatch> unicode;
    safe->Unicode(zoe, unicode.Put());
    tally.Equal(SqlOf(unicode.Get()), std::wstring(L"N'Zo\u00eb \u0416'''"), "early-bound Unicode");
    BSTR quoted = nullptr;
    // Inside brackets only the closing bracket needs escaping, by doubling: Order ]Details becomes
    // [Order ]]Details].
    BSTR name = SysAllocString(L"Order ]Details");
    safe->QuoteName(name, &quoted);
    tally.Equal(std::wstring(quoted == nullptr ? L"" : quoted), std::wstring(L"[Order ]]Details]"),
                "early-bound QuoteName");
    SysFreeString(quoted);

    // Late-bound by name on the same objects.
    VARIANT late;
    VariantInit(&late);
    tally.Expect(SUCCEEDED(CallByName(sql, L"compile", {Object(isOpen.Get()), Long(1)}, &late)) &&
                     V_VT(&late) == VT_DISPATCH,
                 "late-bound Compile");
    // Starts empty, so if Compile gave no object and Text is never read, the type check below
    // fails cleanly.
    VARIANT lateText;
    VariantInit(&lateText);
    if (V_VT(&late) == VT_DISPATCH) {
        CallByName(V_DISPATCH(&late), L"Text", {}, &lateText);
    }
    tally.Expect(
        V_VT(&lateText) == VT_BSTR && std::wstring(V_BSTR(&lateText)) == L"Orders.Status = @p1",
        "late-bound Text of the statement");
    VariantClear(&lateText);
    VariantClear(&late);
    for (BSTR owned : {ordersName, statusName, totalName, zoe, name}) {
        SysFreeString(owned);
    }
}

// Analytic queries, early- and late-bound through the extension library: TOP's PERCENT and WITH
// TIES change the query in place, CROSS and OUTER APPLY take a query with its alias.
void Analytics(_SQLStatic* sql) {
    BSTR ordersName = SysAllocString(L"Orders");
    BSTR customersName = SysAllocString(L"Customers");
    BSTR o = SysAllocString(L"o");
    BSTR c = SysAllocString(L"c");
    BSTR last = SysAllocString(L"last");
    BSTR customerId = SysAllocString(L"CustomerId");
    BSTR id = SysAllocString(L"Id");
    ComPtr<SqlRelation> table;
    ComPtr<SqlRelation> orders;
    ComPtr<SqlRelation> customers;
    sql->Table(ordersName, table.Put());
    table->As(o, orders.Put());
    table.Reset();
    sql->Table(customersName, table.Put());
    table->As(c, customers.Put());
    ComPtr<SqlField> ordersCustomerId;
    ComPtr<SqlField> customersId;
    orders->Field(customerId, ordersCustomerId.Put());
    customers->Field(id, customersId.Put());
    VARIANT idObject = Object(customersId.Get());
    ComPtr<SqlCondition> correlated;
    ordersCustomerId->Eq(idObject, correlated.Put());
    VariantClear(&idObject);

    // Each a query of its own: the modifiers change their query in place.
    const auto topOne = [&] {
        ComPtr<SqlRelation> filtered;
        orders->Where(correlated.Get(), filtered.Put());
        ComPtr<SqlRelationVocabulary> vocabulary;
        filtered->QueryInterface(IID_SqlRelationVocabulary, vocabulary.PutVoid());
        ComPtr<IDispatch> top;
        // Each call of this lambda starts again from the table with a new Where, so the Percent
        // set on one query does not appear in the one used for CROSS APPLY.
        vocabulary->Top(Long(1), top.Put());
        ComPtr<SqlRelationAnalytics> analytics;
        top->QueryInterface(IID_SqlRelationAnalytics, analytics.PutVoid());
        return analytics;
    };
    ComPtr<SqlRelationAnalytics> percent = topOne();
    if (!tally.Expect(percent.Get() != nullptr, "a query answers SqlRelationAnalytics")) {
        return;
    }
    ComPtr<IDispatch> modified;
    percent->get_Percent(modified.Put());
    tally.Expect(SameObject(modified.Get(), percent.Get()), "Percent returns its query");
    tally.Equal(SqlOf(modified.Get()),
                std::wstring(L"SELECT TOP (1) PERCENT * FROM Orders o WHERE o.CustomerId = c.Id"),
                "early-bound Percent");

    ComPtr<SqlRelationAnalytics> onCustomers;
    customers->QueryInterface(IID_SqlRelationAnalytics, onCustomers.PutVoid());
    ComPtr<IDispatch> refused;
    // Called on a table, which has no TOP that WITH TIES could modify, so the call is refused and
    // names the missing step.
    HRESULT hr = onCustomers->get_WithTies(refused.Put());
    ErrorSeen error = LastError();
    tally.Equal(hr, MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 5),
                "WithTies on a table raises 5");
    tally.Equal(error.description, std::wstring(L"WithTies needs a TOP: call Top first"),
                "WithTies without Top: description");

    ComPtr<SqlRelationAnalytics> applied = topOne();
    ComPtr<SqlRelation> derived;
    ComPtr<SqlRelation> aliased;
    // The operand of an APPLY needs a name. As belongs to the original SqlRelation interface, so
    // the query is asked for that first; the alias then follows the parentheses, as in (SELECT
    // ...) last.
    applied->QueryInterface(IID_SqlRelation, derived.PutVoid());
    derived->As(last, aliased.Put());
    ComPtr<IDispatch> cross;
    onCustomers->CrossApply(aliased.Get(), cross.Put());
    tally.Equal(SqlOf(cross.Get()),
                std::wstring(L"(Customers c CROSS APPLY (SELECT TOP (1) * FROM Orders o WHERE "
                             L"o.CustomerId = c.Id) last)"),
                "early-bound CrossApply");
    tally.Equal(LateSql(customers.Get(), L"OuterApply", {Object(aliased.Get())}),
                std::wstring(L"(Customers c OUTER APPLY (SELECT TOP (1) * FROM Orders o WHERE "
                             L"o.CustomerId = c.Id) last)"),
                "late-bound OuterApply");
    // A bare table is refused as the operand even though it has an alias: APPLY wants a query.
    hr = onCustomers->OuterApply(orders.Get(), refused.Put());
    tally.Equal(hr, MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 5),
                "OuterApply of a table raises 5");

    // A window function: SUM(o.CustomerId) OVER (ORDER BY o.CustomerId ROWS 2 PRECEDING).
    ComPtr<SQLStaticAnalytics> analytics;
    if (!tally.Expect(SUCCEEDED(sql->QueryInterface(IID_SQLStaticAnalytics, analytics.PutVoid())),
                      "SQL answers SQLStaticAnalytics")) {
        return;
    }
    ComPtr<IDispatch> empty;
    analytics->get_Window(empty.Put());
    ComPtr<_SqlWindow> window;
    tally.Expect(empty && SUCCEEDED(empty->QueryInterface(IID__SqlWindow, window.PutVoid())),
                 "SQL.Window is a SqlWindow");
    SAFEARRAY* items = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    LONG first = 0;
    VARIANT item = Object(ordersCustomerId.Get());
    SafeArrayPutElement(items, &first, &item);
    VariantClear(&item);
    // The window is built in steps: empty, then ordered, then framed. With the end of the frame
    // omitted, Rows renders the short form ROWS 2 PRECEDING and not BETWEEN ... AND.
    ComPtr<_SqlWindow> ordered;
    window->OrderBy(&items, ordered.Put());
    SafeArrayDestroy(items);
    ComPtr<IDispatch> two;
    analytics->Preceding(Long(2), two.Put());
    VARIANT omitted;
    VariantInit(&omitted);
    V_VT(&omitted) = VT_ERROR;
    V_ERROR(&omitted) = DISP_E_PARAMNOTFOUND;
    ComPtr<_SqlWindow> framed;
    ordered->Rows(two.Get(), omitted, framed.Put());
    BSTR sum = SysAllocString(L"SUM");
    VARIANT argument = Object(ordersCustomerId.Get());
    ComPtr<SqlField> call;
    sql->Func(sum, &argument, VARIANT_FALSE, call.Put());
    VariantClear(&argument);
    SysFreeString(sum);
    ComPtr<SqlFieldAnalytics> windowed;
    call->QueryInterface(IID_SqlFieldAnalytics, windowed.PutVoid());
    ComPtr<IDispatch> over;
    // Over needs both parts. If either is missing, over stays null and SqlOf turns it into a
    // marker text, so the next comparison fails without a crash.
    if (tally.Expect(windowed && framed, "a call answers SqlFieldAnalytics")) {
        windowed->Over(framed.Get(), over.Put());
    }
    tally.Equal(SqlOf(over.Get()),
                std::wstring(L"SUM(o.CustomerId) OVER (ORDER BY o.CustomerId ROWS 2 PRECEDING)"),
                "early-bound Over");
    ComPtr<IDispatch> following;
    analytics->get_UnboundedFollowing(following.Put());
    // SQL Server allows a number of rows before PRECEDING only with ROWS; RANGE takes just
    // UNBOUNDED and CURRENT ROW as bounds. The test starts from ordered and not from framed, which
    // has a frame already, so the refusal is about the bound.
    VARIANT end = Object(following.Get());
    ComPtr<_SqlWindow> ranged;
    hr = ordered->Range(two.Get(), end, ranged.Put());
    VariantClear(&end);
    tally.Equal(hr, MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 5),
                "Range with n PRECEDING raises 5");

    // A common table expression, early- and late-bound: WITH recent AS (...) SELECT ...
    BSTR recentName = SysAllocString(L"recent");
    ComPtr<IDispatch> recent;
    // The definition is a mere table here. Inside the WITH it must be a full statement, so it
    // renders as SELECT * FROM Customers c, and the relation's own SELECT then reads from the name
    // recent.
    VARIANT definition = Object(customers.Get());
    analytics->With(recentName, definition, recent.Put());
    VariantClear(&definition);
    SysFreeString(recentName);
    ComPtr<SqlRelation> recentRelation;
    tally.Expect(
        recent && SUCCEEDED(recent->QueryInterface(IID_SqlRelation, recentRelation.PutVoid())),
        "With gives a relation");
    tally.Equal(SqlOf(recent.Get()),
                std::wstring(L"WITH recent AS (SELECT * FROM Customers c) "
                             L"SELECT * FROM recent"),
                "early-bound With");
    ComPtr<SqlRelationAnalytics> onRecent;
    recent->QueryInterface(IID_SqlRelationAnalytics, onRecent.PutVoid());
    // This expression got its definition from With, so a second one is refused and the first is
    // not replaced.
    hr = onRecent->Define(orders.Get(), refused.Put());
    tally.Equal(hr, MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 5),
                "Define on a With defined raises 5");
    for (BSTR text : {ordersName, customersName, o, c, last, customerId, id}) {
        SysFreeString(text);
    }
}

// The expressions, early-bound through the extension library: arithmetic and COLLATE on a field
// (SqlFieldExpressions), CASE, CAST and CONVERT on SQL (SQLStaticExpressions), a CASE's branches
// (_SqlCase); a CASE is a field as well, and its results compile to parameters.
void Expressions(_SQLStatic* sql) {
    ComPtr<SQLStaticExpressions> expressions;
    if (!tally.Expect(
            SUCCEEDED(sql->QueryInterface(IID_SQLStaticExpressions, expressions.PutVoid())),
            "SQL answers SQLStaticExpressions")) {
        return;
    }
    BSTR ordersName = SysAllocString(L"Orders");
    BSTR o = SysAllocString(L"o");
    BSTR qtyName = SysAllocString(L"Qty");
    BSTR priceName = SysAllocString(L"Price");
    BSTR totalName = SysAllocString(L"Total");
    BSTR collation = SysAllocString(L"Latin1_General_CI_AI");
    BSTR decimalType = SysAllocString(L"decimal(10, 2)");
    BSTR textType = SysAllocString(L"nvarchar(30)");
    BSTR badType = SysAllocString(L"decimal(10, 20)");
    BSTR sizeName = SysAllocString(L"Size");
    ComPtr<SqlRelation> table;
    ComPtr<SqlRelation> orders;
    sql->Table(ordersName, table.Put());
    table->As(o, orders.Put());
    ComPtr<SqlField> qty;
    ComPtr<SqlField> price;
    ComPtr<SqlField> total;
    orders->Field(qtyName, qty.Put());
    orders->Field(priceName, price.Put());
    orders->Field(totalName, total.Put());

    ComPtr<SqlFieldExpressions> arithmetic;
    tally.Expect(SUCCEEDED(qty->QueryInterface(IID_SqlFieldExpressions, arithmetic.PutVoid())),
                 "a field answers SqlFieldExpressions");
    ComPtr<IDispatch> amount;
    VARIANT priceValue = Object(price.Get());
    // The product renders in its own parentheses, which keeps its meaning when it becomes part of
    // a larger expression.
    arithmetic->Times(priceValue, amount.Put());
    VariantClear(&priceValue);
    tally.Equal(SqlOf(amount.Get()), std::wstring(L"(o.Qty * o.Price)"), "Times, early-bound");
    ComPtr<IDispatch> collated;
    arithmetic->Collate(collation, collated.Put());
    tally.Equal(SqlOf(collated.Get()), std::wstring(L"o.Qty COLLATE Latin1_General_CI_AI"),
                "Collate, early-bound");

    ComPtr<SqlCondition> large;
    ComPtr<SqlCondition> medium;
    total->Gt(Long(1000), large.Put());
    total->Gt(Long(100), medium.Put());
    // Without an operand after CASE, the result is the searched form, in which each WHEN carries a
    // whole condition instead of a value to compare.
    VARIANT omitted;
    VariantInit(&omitted);
    V_VT(&omitted) = VT_ERROR;
    V_ERROR(&omitted) = DISP_E_PARAMNOTFOUND;
    ComPtr<IDispatch> searched;
    expressions->Case(omitted, searched.Put());
    ComPtr<_SqlCase> branches;
    tally.Expect(searched && SUCCEEDED(searched->QueryInterface(IID__SqlCase, branches.PutVoid())),
                 "Case gives a SqlCase");
    ComPtr<IDispatch> sized;
    if (branches) {
        VARIANT test = Object(large.Get());
        VARIANT big = Text(L"big");
        ComPtr<IDispatch> one;
        branches->When(test, big, one.Put());
        VariantClear(&test);
        VariantClear(&big);
        ComPtr<_SqlCase> next;
        // When returns an IDispatch, so each further step asks the result for _SqlCase again. The
        // chain runs from branches through one and next to sized, and only sized has both the WHEN
        // and the ELSE.
        one->QueryInterface(IID__SqlCase, next.PutVoid());
        VARIANT small = Text(L"small");
        next->Else(small, sized.Put());
        VariantClear(&small);
        tally.Equal(SqlOf(sized.Get()),
                    std::wstring(L"CASE WHEN o.Total > 1000 THEN 'big' ELSE 'small' END"),
                    "a searched CASE, early-bound");
        // The finished CASE still answers _SqlCase, so a client can try a second Else. It gets
        // error 5, written here as the plain number 0x800A0005.
        ComPtr<_SqlCase> done;
        sized->QueryInterface(IID__SqlCase, done.PutVoid());
        VARIANT again = Text(L"x");
        ComPtr<IDispatch> refused;
        const HRESULT hr = done->Else(again, refused.Put());
        VariantClear(&again);
        tally.Expect(
            hr == static_cast<HRESULT>(0x800A0005) &&
                LastError().description == L"Else is already set on this CASE: a CASE has one Else",
            "Else twice raises 5");
    }
    // The result of Else must also answer the ordinary field interface; that is what allows As,
    // and a place in a select list, without any special handling of CASE.
    ComPtr<SqlField> sizeField;
    tally.Expect(sized && SUCCEEDED(sized->QueryInterface(IID_SqlField, sizeField.PutVoid())),
                 "a CASE answers SqlField");
    ComPtr<SqlFieldVocabulary> sizeVocabulary;
    tally.Expect(
        sized && SUCCEEDED(sized->QueryInterface(IID_SqlFieldVocabulary, sizeVocabulary.PutVoid())),
        "a CASE answers SqlFieldVocabulary");
    if (sizeField) {
        ComPtr<SqlField> aliased;
        sizeField->As(sizeName, aliased.Put());
        ComPtr<SqlRelation> selected;
        SAFEARRAY* fields = SafeArrayCreateVector(VT_VARIANT, 0, 1);
        LONG index = 0;
        VARIANT item = Object(aliased.Get());
        SafeArrayPutElement(fields, &index, &item);
        VariantClear(&item);
        orders->Select(&fields, selected.Put());
        SafeArrayDestroy(fields);
        ComPtr<SQLStaticSafeStatements> safe;
        sql->QueryInterface(IID_SQLStaticSafeStatements, safe.PutVoid());
        ComPtr<IDispatch> compiled;
        // The parameters are numbered in the order they stand in the text: 1000 becomes @p1, 'big'
        // @p2 and 'small' @p3. The results of the branches are values too and do not stay inline.
        safe->Compile(selected.Get(), Long(1), compiled.Put());
        ComPtr<_SqlStatement> statement;
        compiled->QueryInterface(IID__SqlStatement, statement.PutVoid());
        BSTR text = nullptr;
        statement->get_Text(&text);
        tally.Equal(std::wstring(text == nullptr ? L"" : text),
                    std::wstring(L"SELECT CASE WHEN o.Total > @p1 THEN @p2 ELSE @p3 END AS Size "
                                 L"FROM Orders o"),
                    "a CASE compiled, its values parameters");
        SysFreeString(text);
    }

    // One variant serves both casts and the convert, since early-bound calls leave it intact; it
    // is cleared only after the last of them.
    VARIANT totalValue = Object(total.Get());
    ComPtr<IDispatch> cast;
    expressions->Cast(totalValue, decimalType, cast.Put());
    tally.Equal(SqlOf(cast.Get()), std::wstring(L"CAST(o.Total AS decimal(10, 2))"),
                "Cast, early-bound");
    ComPtr<IDispatch> converted;
    expressions->Convert(textType, totalValue, Long(126), converted.Put());
    tally.Equal(SqlOf(converted.Get()), std::wstring(L"CONVERT(nvarchar(30), o.Total, 126)"),
                "Convert, early-bound");
    ComPtr<IDispatch> refusedType;
    // In decimal(10, 20) the scale is greater than the precision, which SQL Server does not allow.
    // The type arrives as text and goes into the statement as it is, so it is checked when Cast is
    // called.
    tally.Expect(expressions->Cast(totalValue, badType, refusedType.Put()) ==
                     static_cast<HRESULT>(0x800A0005),
                 "a type out of SQL Server's grammar raises 5");
    VariantClear(&totalValue);
    for (BSTR text : {ordersName, o, qtyName, priceName, totalName, collation, decimalType,
                      textType, badType, sizeName}) {
        SysFreeString(text);
    }
}

// The writes through their own interfaces: an insert with OUTPUT, an update, compiled and given
// to Stringify as the elements they are.
void Writes(_SQLStatic* sql) {
    // Covers an insert, an update and a merge, each changed in place by its steps. The insert is
    // rendered and compiled, the update goes through Stringify, and two Set calls show which
    // columns are accepted.
    ComPtr<SQLStaticWrites> writes;
    if (!tally.Expect(SUCCEEDED(sql->QueryInterface(IID_SQLStaticWrites, writes.PutVoid())),
                      "SQL answers SQLStaticWrites")) {
        return;
    }
    BSTR ordersName = SysAllocString(L"Orders");
    BSTR customerName = SysAllocString(L"CustomerId");
    BSTR statusName = SysAllocString(L"Status");
    BSTR idName = SysAllocString(L"Id");
    ComPtr<SqlRelation> orders;
    sql->Table(ordersName, orders.Put());
    ComPtr<SqlField> customer;
    ComPtr<SqlField> status;
    ComPtr<SqlField> id;
    orders->Field(customerName, customer.Put());
    orders->Field(statusName, status.Put());
    orders->Field(idName, id.Put());

    ComPtr<IDispatch> made;
    writes->InsertInto(orders.Get(), made.Put());
    ComPtr<_SqlInsert> insert;
    if (!tally.Expect(made && SUCCEEDED(made->QueryInterface(IID__SqlInsert, insert.PutVoid())),
                      "InsertInto gives a SqlInsert")) {
        return;
    }
    ComPtr<IDispatch> step;
    // Set changes the insert and returns it, so the handles step and again only receive
    // references; the tests go on using insert itself.
    insert->Set(customer.Get(), Long(7), step.Put());
    tally.Expect(SameObject(step.Get(), insert.Get()), "Set returns the insert");
    VARIANT open = Text(L"open");
    ComPtr<IDispatch> again;
    insert->Set(status.Get(), open, again.Put());
    VariantClear(&open);
    ComPtr<IDispatch> newId;
    // Names a column of the new row, INSERTED.Id, for the OUTPUT clause. It is built from the name
    // alone and not from the table's field, which would render as Orders.Id.
    writes->Inserted(idName, newId.Put());
    SAFEARRAY* items = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    LONG index = 0;
    VARIANT item = Object(newId.Get());
    SafeArrayPutElement(items, &index, &item);
    VariantClear(&item);
    ComPtr<IDispatch> output;
    insert->Output(&items, output.Put());
    SafeArrayDestroy(items);
    tally.Equal(SqlOf(insert.Get()),
                std::wstring(L"INSERT INTO Orders (CustomerId, Status) OUTPUT INSERTED.Id VALUES "
                             L"(7, 'open')"),
                "early-bound insert with Output");

    ComPtr<SQLStaticSafeStatements> safe;
    sql->QueryInterface(IID_SQLStaticSafeStatements, safe.PutVoid());
    ComPtr<IDispatch> compiled;
    ComPtr<_SqlStatement> statement;
    // The values 7 and 'open' become @p1 and @p2 in the order of the Set calls. OUTPUT stands
    // before VALUES in the text but holds a column, so it takes no number.
    safe->Compile(insert.Get(), Long(1), compiled.Put());
    if (tally.Expect(
            compiled && SUCCEEDED(compiled->QueryInterface(IID__SqlStatement, statement.PutVoid())),
            "a compiled insert is a SqlStatement")) {
        BSTR text = nullptr;
        statement->get_Text(&text);
        tally.Equal(std::wstring(text == nullptr ? L"" : text),
                    std::wstring(L"INSERT INTO Orders (CustomerId, Status) OUTPUT INSERTED.Id "
                                 L"VALUES (@p1, @p2)"),
                    "early-bound compiled insert");
        SysFreeString(text);
    }

    writes->Update(orders.Get(), made.Put());
    ComPtr<_SqlUpdate> update;
    if (!tally.Expect(made && SUCCEEDED(made->QueryInterface(IID__SqlUpdate, update.PutVoid())),
                      "Update gives a SqlUpdate")) {
        return;
    }
    VARIANT closed = Text(L"closed");
    update->Set(status.Get(), closed, step.Put());
    VariantClear(&closed);
    ComPtr<SqlCondition> isFive;
    id->Eq(Long(5), isFive.Put());
    update->Where(isFive.Get(), step.Put());
    // Stringify takes a SqlElement, so the update is asked for that interface first. The rendering
    // qualifies the assigned column, Orders.Status, where the insert's column list has the bare
    // name.
    ComPtr<SqlElement> element;
    tally.Expect(SUCCEEDED(update->QueryInterface(IID_SqlElement, element.PutVoid())),
                 "a write answers SqlElement");
    BSTR stringified = nullptr;
    sql->Stringify(element.Get(), &stringified);
    tally.Equal(std::wstring(stringified == nullptr ? L"" : stringified),
                std::wstring(L"UPDATE Orders SET Orders.Status = 'closed' WHERE Orders.Id = 5"),
                "Stringify of an early-bound update");
    SysFreeString(stringified);

    ComPtr<IDispatch> refused;
    // The update still takes columns after it has been rendered. This accepted call is also the
    // counterpart of the next one: there the only difference that matters is the field's table.
    HRESULT hr = update->Set(customer.Get(), Long(1), refused.Put());
    tally.Equal(hr, S_OK, "a second column of the table");
    ComPtr<SqlRelation> customers;
    BSTR customersName = SysAllocString(L"Customers");
    sql->Table(customersName, customers.Put());
    ComPtr<SqlField> foreign;
    customers->Field(idName, foreign.Put());
    // The field belongs to Customers while the update targets Orders, so it is refused at Set,
    // long before a server could reject the statement.
    hr = update->Set(foreign.Get(), Long(1), refused.Put());
    tally.Equal(hr, MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 5),
                "a column of another table in Set");

    // A MERGE, deleting the orders of a table of gone ones.
    writes->Merge(orders.Get(), made.Put());
    ComPtr<_SqlMerge> merge;
    if (tally.Expect(made && SUCCEEDED(made->QueryInterface(IID__SqlMerge, merge.PutVoid())),
                     "Merge gives a SqlMerge")) {
        // The steps supply source, condition and action in turn, and each changes the merge
        // itself. HOLDLOCK keeps the matched range locked between the test and the action, and the
        // closing semicolon is part of the text because SQL Server demands it after a MERGE.
        merge->Using(customers.Get(), step.Put());
        ComPtr<SqlCondition> matches;
        VARIANT other = Object(foreign.Get());
        id->Eq(other, matches.Put());
        VariantClear(&other);
        merge->On(matches.Get(), step.Put());
        merge->WhenMatchedDelete(step.Put());
        tally.Equal(SqlOf(merge.Get()),
                    std::wstring(L"MERGE Orders WITH (HOLDLOCK) USING Customers ON Orders.Id = "
                                 L"Customers.Id WHEN MATCHED THEN DELETE;"),
                    "early-bound merge");
    }
    SysFreeString(customersName);
    SysFreeString(ordersName);
    SysFreeString(customerName);
    SysFreeString(statusName);
    SysFreeString(idName);
}

// One apartment, one application object and one SQL object serve all sections. The order at the
// end matters: objects released, the DLL asked whether it may unload, and only then the apartment
// ended.
int wmain() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Declared outside the block that holds the objects, because it is called once inside while
    // they live and once after they are gone.
    auto canUnload = CanUnloadNow{};
    {
        // The handles are confined to this block, so its end releases them before the second
        // DllCanUnloadNow check and before CoUninitialize.
        ComPtr<_Singletons> application;
        HRESULT hr = CoCreateInstance(CLSID_Singletons, nullptr, CLSCTX_INPROC_SERVER,
                                      IID__Singletons, application.PutVoid());
        if (!tally.Expect(SUCCEEDED(hr), "CoCreateInstance of Singletons")) {
            return tally.Finish();
        }
        // GetModuleHandleW finds only a loaded module and adds no reference to it, so this comes
        // after CoCreateInstance has brought the DLL in, and the pointer lasts no longer than COM
        // keeps the DLL loaded.
        canUnload = reinterpret_cast<CanUnloadNow>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"Kestrel.dll"), "DllCanUnloadNow")));
        ComPtr<_SQLStatic> sql;
        application->get_SQL(sql.Put());
        tally.Section("early binding");
        EarlyBinding(sql.Get());
        tally.Section("late binding");
        LateBinding(sql.Get());
        tally.Section("extensions");
        Extensions(sql.Get());
        tally.Section("safe statements");
        SafeStatements(sql.Get());
        tally.Section("queries as values");
        QueryValues(sql.Get());
        tally.Section("expressions");
        Expressions(sql.Get());
        tally.Section("writes");
        Writes(sql.Get());
        tally.Section("analytic queries");
        Analytics(sql.Get());
        tally.Section("client objects");
        ClientObjects(sql.Get());
        tally.Section("SQL per thread");
        PerThreadSql(application.Get(), sql.Get());
        tally.Section("another apartment");
        CrossApartment(sql.Get());
        // The application and SQL handles are still held here, so the count of live objects cannot
        // be zero.
        tally.Equal(canUnload(), S_FALSE, "objects alive: the DLL stays");
    }
    // Acts as the leak check for everything above: a single reference left behind to an object the
    // DLL counts turns the answer into S_FALSE. It is asked before CoUninitialize, which may
    // unload the DLL and with it the function behind the pointer.
    tally.Equal(canUnload(), S_OK, "everything released: the DLL may unload");
    tally.Section("ending the apartment");
    // The thread's only remaining initialization, so this ends the apartment. An ApartmentWatcher
    // registered on the thread is told of a remaining count of zero, lets the thread's SQL object
    // go and withdraws; a crash in that path would show here, before the result is returned.
    CoUninitialize();
    return tally.Finish();
}
