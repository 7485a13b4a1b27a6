#include "Impostor.h"

#include <oleauto.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "ComHandles.h"
#include "KestrelInterfaces.h"

using kestrel::automation::ComPtr;

// Each interface gets a face of its own, a vtable whose every operation takes exactly the
// arguments the interface declares: with the 32-bit calling convention the called function
// removes its arguments from the stack, so one function cannot stand for operations of different
// signatures. (With the 64-bit one the caller does, and the counts below make no difference.)
// The signatures come from the interfaces' type descriptions (Kestrel's library, and the
// platform's for IDispatch); an interface described nowhere has IDispatch's shape.
namespace {

constexpr std::size_t kSlots = 64;
constexpr std::size_t kMostWords = 16;

template <std::size_t>
using Word = std::uintptr_t;

template <class Sequence>
struct Failing;
template <std::size_t... I>
struct Failing<std::index_sequence<I...>> {
    static HRESULT STDMETHODCALLTYPE Call(void*, Word<I>...) { return E_NOTIMPL; }
};

// An operation that fails with E_NOTIMPL, taking `words` stack words after the object.
template <std::size_t... N>
const void* FailingTaking(std::size_t words, std::index_sequence<N...>) {
    const void* const table[] = {
        reinterpret_cast<const void*>(&Failing<std::make_index_sequence<N>>::Call)...};
    return table[words];
}

// A slot that no description covers: no return could leave a 32-bit caller's stack as it
// expects, and the library has no business calling it, so the process ends with a message.
void STDMETHODCALLTYPE Undescribed() {
    std::fputs("FAILED: the library called an operation that no interface describes\n", stderr);
    std::fflush(stderr);
    ExitProcess(70);
}

std::size_t WordsOf(std::size_t bytes) {
    return (bytes + sizeof(void*) - 1) / sizeof(void*);
}

// The stack bytes one argument of this type takes in a call.
std::size_t ArgumentBytes(ITypeInfo* info, const TYPEDESC& type) {
    switch (type.vt) {
        case VT_VARIANT:
            return sizeof(VARIANT);
        case VT_DECIMAL:
            return sizeof(DECIMAL);
        case VT_R8:
        case VT_DATE:
        case VT_CY:
        case VT_I8:
        case VT_UI8:
            return 8;
        case VT_USERDEFINED:
            break;
        default:
            return sizeof(void*);
    }
    ComPtr<ITypeInfo> referenced;
    TYPEATTR* attributes = nullptr;
    if (FAILED(info->GetRefTypeInfo(type.hreftype, referenced.Put())) ||
        FAILED(referenced->GetTypeAttr(&attributes))) {
        return sizeof(void*);
    }
    std::size_t bytes = sizeof(void*);
    if (attributes->typekind == TKIND_ALIAS) {
        bytes = ArgumentBytes(referenced.Get(), attributes->tdescAlias);
    } else if (attributes->typekind == TKIND_RECORD) {
        bytes = attributes->cbSizeInstance;
    } else if (attributes->typekind == TKIND_ENUM) {
        bytes = sizeof(int);
    }
    referenced->ReleaseTypeAttr(attributes);
    return bytes;
}

// Fills the slots of a vtable interface and of the interfaces it derives from.
void DescribeSlots(ITypeInfo* info, std::vector<const void*>& slots) {
    TYPEATTR* attributes = nullptr;
    if (FAILED(info->GetTypeAttr(&attributes))) {
        return;
    }
    const TYPEKIND kind = attributes->typekind;
    const WORD functions = attributes->cFuncs;
    const WORD bases = attributes->cImplTypes;
    const bool dual = (attributes->wTypeFlags & TYPEFLAG_FDUAL) != 0;
    info->ReleaseTypeAttr(attributes);

    HREFTYPE reference = 0;
    ComPtr<ITypeInfo> other;
    if (kind == TKIND_DISPATCH) {
        // A dual interface's vtable is described by its interface half; a dispatch-only
        // interface's vtable is IDispatch's, its one base.
        if (SUCCEEDED(info->GetRefTypeOfImplType(dual ? -1 : 0, &reference)) &&
            SUCCEEDED(info->GetRefTypeInfo(reference, other.Put()))) {
            DescribeSlots(other.Get(), slots);
        }
        return;
    }
    if (bases > 0 && SUCCEEDED(info->GetRefTypeOfImplType(0, &reference)) &&
        SUCCEEDED(info->GetRefTypeInfo(reference, other.Put()))) {
        DescribeSlots(other.Get(), slots);
    }
    for (UINT i = 0; i < functions; ++i) {
        FUNCDESC* function = nullptr;
        if (FAILED(info->GetFuncDesc(i, &function))) {
            continue;
        }
        std::size_t words = 0;
        for (SHORT p = 0; p < function->cParams; ++p) {
            words += WordsOf(ArgumentBytes(info, function->lprgelemdescParam[p].tdesc));
        }
        const std::size_t slot = static_cast<std::size_t>(function->oVft) / sizeof(void*);
        if (slot < slots.size() && words < kMostWords) {
            slots[slot] = FailingTaking(words, std::make_index_sequence<kMostWords>());
        }
        info->ReleaseFuncDesc(function);
    }
}

class Impostor {
  public:
    Impostor() {
        LoadRegTypeLib(KestrelCom::LIBID_Kestrel, 1, 0, LOCALE_NEUTRAL, kestrel_.Put());
        LoadTypeLib(L"stdole2.tlb", platform_.Put());
    }

    IUnknown* FaceFor(REFIID iid) {
        for (const auto& face : faces_) {
            if (face->iid == iid) {
                return reinterpret_cast<IUnknown*>(face.get());
            }
        }
        auto face = std::make_unique<Face>();
        face->owner = this;
        face->iid = iid;
        face->slots.assign(kSlots, reinterpret_cast<const void*>(&Undescribed));
        ComPtr<ITypeInfo> description;
        if (!kestrel_ || FAILED(kestrel_->GetTypeInfoOfGuid(iid, description.Put()))) {
            if (platform_) {
                platform_->GetTypeInfoOfGuid(IID_IDispatch, description.Put());
            }
        }
        if (description) {
            DescribeSlots(description.Get(), face->slots);
        }
        face->slots[0] = reinterpret_cast<const void*>(&QueryInterface);
        face->slots[1] = reinterpret_cast<const void*>(&AddRef);
        face->slots[2] = reinterpret_cast<const void*>(&Release);
        face->vtable = face->slots.data();
        faces_.push_back(std::move(face));
        return reinterpret_cast<IUnknown*>(faces_.back().get());
    }

  private:
    // What a client holds: a vtable pointer first, as every interface pointer.
    struct Face {
        const void* const* vtable = nullptr;
        Impostor* owner = nullptr;
        IID iid{};
        std::vector<const void*> slots;
    };

    static HRESULT STDMETHODCALLTYPE QueryInterface(Face* self, REFIID iid, void** out) {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = self->owner->FaceFor(iid);
        AddRef(self);
        return S_OK;
    }
    static ULONG STDMETHODCALLTYPE AddRef(Face* self) { return ++self->owner->references_; }
    static ULONG STDMETHODCALLTYPE Release(Face* self) {
        const ULONG remaining = --self->owner->references_;
        if (remaining == 0) {
            delete self->owner;
        }
        return remaining;
    }

    ComPtr<ITypeLib> kestrel_;
    ComPtr<ITypeLib> platform_;
    std::vector<std::unique_ptr<Face>> faces_;
    ULONG references_ = 1;
};

}  // namespace

IUnknown* MakeImpostor() {
    return (new Impostor())->FaceFor(IID_IUnknown);
}
