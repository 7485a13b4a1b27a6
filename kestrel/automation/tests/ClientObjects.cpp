/*
 * Implements a condition, a relation and a collection as COM objects that hand out text, a name or
 * stored values on request. Each starts with one reference held by its creator, and a successful
 * QueryInterface adds another. The two SQL elements answer with newly allocated strings that the
 * caller frees; the condition can instead fail, leaving an error object on the thread for the
 * caller to fetch. The collection is reached by name: GetIDsOfNames turns a name into a dispatch
 * identifier, and Invoke acts on it over the stored VARIANTs.
 */
#include "ClientObjects.h"

#include <oleauto.h>

using namespace KestrelCom;

// {A4C46780-499F-101B-BB78-00AA00383CBB}
const IID IID_CollectionOfThePlatform = {
    0xa4c46780, 0x499f, 0x101b, {0xbb, 0x78, 0x00, 0xaa, 0x00, 0x38, 0x3c, 0xbb}};

namespace {

// Zero is DISPID_VALUE, so Item is also the default member.
constexpr DISPID kItem = 0;
constexpr DISPID kAdd = 1;
constexpr DISPID kCount = 2;

void RaiseClientError(const wchar_t* description, const wchar_t* source) {
    ICreateErrorInfo* creator = nullptr;
    CreateErrorInfo(&creator);
    creator->SetDescription(const_cast<wchar_t*>(description));
    creator->SetSource(const_cast<wchar_t*>(source));
    IErrorInfo* info = nullptr;
    creator->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
    // SetErrorInfo takes its own reference, so both references held here can be released
    // afterwards.
    SetErrorInfo(0, info);
    info->Release();
    creator->Release();
}

}  // namespace

HRESULT TextCondition::QueryInterface(REFIID iid, void** out) {
    *out = nullptr;
    // IUnknown and IDispatch are answered through the SqlElement base each time, so the object
    // keeps one identity pointer although it has two interface bases.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_SqlElement) {
        *out = static_cast<SqlElement*>(this);
    } else if (iid == IID_SqlCondition) {
        *out = static_cast<SqlCondition*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT TextCondition::ToSql(BSTR* result) {
    *result = nullptr;
    if (fails_) {
        RaiseClientError(L"client says no", L"TextCondition");
        return kFailure;
    }
    *result = SysAllocString(text_.c_str());
    return S_OK;
}

HRESULT ClientRelation::QueryInterface(REFIID iid, void** out) {
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_SqlElement) {
        *out = static_cast<SqlElement*>(this);
    } else if (iid == IID_SqlRelation) {
        *out = static_cast<SqlRelation*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT ClientRelation::ToSql(BSTR* result) {
    *result = SysAllocString(L"Clients c");
    return S_OK;
}

HRESULT ClientRelation::get_Alias(BSTR* result) {
    *result = SysAllocString(L"c");
    return S_OK;
}

HRESULT ClientRelation::get_Name(BSTR* result) {
    *result = SysAllocString(L"Clients");
    return S_OK;
}

ClientCollection::~ClientCollection() {
    // A VARIANT has no destructor, so the vector alone would leak the strings and object
    // references it holds.
    for (auto& item : items_) {
        VariantClear(&item);
    }
}

HRESULT ClientCollection::QueryInterface(REFIID iid, void** out) {
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != IID_CollectionOfThePlatform) {
        return E_NOINTERFACE;
    }
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

HRESULT ClientCollection::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    for (UINT i = 0; i < count; ++i) {
        std::wstring name = names[i];
        ids[i] = name == L"Item"    ? kItem
                 : name == L"Add"   ? kAdd
                 : name == L"Count" ? kCount
                                    : DISPID_UNKNOWN;
        if (ids[i] == DISPID_UNKNOWN) {
            return DISP_E_UNKNOWNNAME;
        }
    }
    return S_OK;
}

HRESULT ClientCollection::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                                 EXCEPINFO*, UINT*) {
    if (result != nullptr) {
        VariantInit(result);
    }
    switch (id) {
        case kCount:
            V_VT(result) = VT_I4;
            V_I4(result) = static_cast<LONG>(items_.size());
            return S_OK;
        case kAdd:
            // DISPPARAMS holds the arguments last to first, so the highest index is the first
            // argument: for Add(item, key) the item is rgvarg[1].
            Add(params->rgvarg[params->cArgs - 1]);
            return S_OK;
        case kItem: {
            VARIANT index;
            VariantInit(&index);
            // Item counts from 1 and takes an index of a type convertible to Long. With two items,
            // 1 and 2 reach items_[0] and items_[1], while 0 and 3 give DISP_E_BADINDEX.
            if (FAILED(VariantChangeType(&index, &params->rgvarg[0], 0, VT_I4)) ||
                V_I4(&index) < 1 || static_cast<std::size_t>(V_I4(&index)) > items_.size()) {
                return DISP_E_BADINDEX;
            }
            return VariantCopy(result, &items_[V_I4(&index) - 1]);
        }
        default:
            return DISP_E_MEMBERNOTFOUND;
    }
}

void ClientCollection::Add(const VARIANT& item) {
    VARIANT copy;
    VariantInit(&copy);
    // VariantCopyInd follows a by-reference VARIANT to its value, so the stored copy does not
    // depend on the caller's variable.
    VariantCopyInd(&copy, const_cast<VARIANT*>(&item));
    items_.push_back(copy);
}
