#pragma once

#include <windows.h>

#include <oaidl.h>

#include <atomic>
#include <string>
#include <vector>

#include "KestrelInterfaces.h"

// Objects of a client's own, implemented the way a C++ client would, to show that Kestrel
// accepts them wherever it accepts its own.

// COM objects here are deleted only by their own Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// Shared reference counting and an IDispatch without type information.
template <class... Interfaces>
class ClientObject : public Interfaces... {
  public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG remaining = --references_;
        if (remaining == 0) {
            delete this;
        }
        return remaining;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }

  protected:
    virtual ~ClientObject() = default;

  private:
    std::atomic<ULONG> references_{1};
};

// A condition that writes a fixed text, or fails with the client's own error.
class TextCondition final : public ClientObject<KestrelCom::SqlElement, KestrelCom::SqlCondition> {
  public:
    explicit TextCondition(std::wstring text, bool fails = false)
        : text_(std::move(text)), fails_(fails) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    HRESULT STDMETHODCALLTYPE ToSql(BSTR* result) override;
    HRESULT STDMETHODCALLTYPE And(KestrelCom::SqlCondition*, KestrelCom::SqlCondition**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Or(KestrelCom::SqlCondition*, KestrelCom::SqlCondition**) override {
        return E_NOTIMPL;
    }

    static constexpr HRESULT kFailure = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 1001);

  private:
    std::wstring text_;
    bool fails_;
};

// A relation of the client's: the table Clients aliased c.
class ClientRelation final : public ClientObject<KestrelCom::SqlElement, KestrelCom::SqlRelation> {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    HRESULT STDMETHODCALLTYPE ToSql(BSTR* result) override;
    HRESULT STDMETHODCALLTYPE Where(KestrelCom::SqlCondition*, KestrelCom::SqlRelation**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Select(SAFEARRAY**, KestrelCom::SqlRelation**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Join(KestrelCom::SqlRelation*, KestrelCom::SqlJoinTypes*,
                                   KestrelCom::SqlJoinBuilder**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_Alias(BSTR* result) override;
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* result) override;
    HRESULT STDMETHODCALLTYPE Field(BSTR, KestrelCom::SqlField**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE As(BSTR, KestrelCom::SqlRelation**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Union(KestrelCom::SqlRelation*, KestrelCom::SqlRelation**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE UnionAll(KestrelCom::SqlRelation*,
                                       KestrelCom::SqlRelation**) override {
        return E_NOTIMPL;
    }
};

// The platform's collection class as a client hands it over: Add, Count and Item by name.
class ClientCollection final : public ClientObject<IDispatch> {
  public:
    ~ClientCollection() override;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO*, UINT*) override;
    void Add(const VARIANT& item);

  private:
    std::vector<VARIANT> items_;
};

#pragma GCC diagnostic pop

extern const IID IID_CollectionOfThePlatform;
