/*
 * Wraps one core object as a COM object that has every interface of the library as a C++ base but
 * answers only those its class description lists. The constructor links wrapper and core object
 * both ways, and the destructor undoes that. QueryInterface picks the base pointer that fits the
 * requested identifier, while late-bound calls go through GetIDsOfNames and Invoke to the
 * dispatcher, which gets the same base pointers from Interfaces(). A null class description marks
 * an object without type information: it still answers the basic interfaces, but offers no names
 * to late binding.
 */
#include "ComObject.h"

#include "Dispatcher.h"
#include "ServerLifetime.h"
#include "kestrel/statements/WriteStatement.h"

namespace kestrel::automation {
namespace {

// Reads the first pointer-sized word of the object, which is where the platform's COM binary
// layout keeps the vtable pointer. The object must therefore be a live interface pointer, not
// null.
const void* VtableOf(const void* object) {
    return *static_cast<const void* const*>(object);
}

// The vtable every identity of ours carries; set by the first object made.
std::atomic<const void*> identityVtable{nullptr};

}  // namespace

// `core` must not be null, since it is dereferenced at once; `described` may be null.
ComObject::ComObject(Ref<Object> core, const ClassDescription* described)
    : core_(std::move(core)), class_(described) {
    core_->automation_peer = this;
    // Threads that get here together would store the same address, and nothing else is published
    // through it, so relaxed ordering is enough.
    if (identityVtable.load(std::memory_order_relaxed) == nullptr) {
        identityVtable.store(VtableOf(Identity()), std::memory_order_relaxed);
    }
    ObjectCreated();
}

// Recognises one of our own objects without calling into it, by comparing vtable addresses. It
// expects the identity pointer, as QueryInterface gives for IID_IUnknown: another interface of the
// same object points at a different vtable and yields null. Before the first ComObject exists
// there is nothing to compare with, so the answer is null too. No reference is added for the
// caller.
ComObject* ComObject::FromIdentity(IUnknown* identity) noexcept {
    const void* ours = identityVtable.load(std::memory_order_relaxed);
    if (identity == nullptr || ours == nullptr || VtableOf(identity) != ours) {
        return nullptr;
    }
    // IUnknown is a base many times over here, so the way down has to name one path. It must be
    // the path that Identity() takes up, or the resulting address would be off.
    return static_cast<ComObject*>(static_cast<com::SqlElement*>(identity));
}

ComObject::~ComObject() {
    // Before the reference goes: once the core object's count is zero, the release queue's link
    // (nextToDestroy) shares this field's room.
    core_->automation_peer = nullptr;
    // Released by hand rather than left to the member's own destructor, so that the core reference
    // is gone before ObjectDestroyed() reports this wrapper as finished.
    core_.reset();
    ObjectDestroyed();
}

HRESULT ComObject::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    // COM compares objects by their IUnknown pointer, so this has to be the same address on every
    // call.
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
        *out = Identity();
    } else if (iid == IID_ISupportErrorInfo) {
        *out = static_cast<::ISupportErrorInfo*>(this);
    } else if (iid == com::IID_SqlElement && Is<WriteStatement>(*core_)) {
        // A write is an element, which its class in the extension library cannot name (the
        // library imports nothing of the original ones).
        *out = static_cast<com::SqlElement*>(this);
    } else if (class_ != nullptr) {
        // The class's list decides, not the C++ bases: an identifier missing from it leaves *out
        // null and ends in E_NOINTERFACE, although this object has a base for it. Each base has
        // its own address and vtable, hence one cast per interface. A new interface with methods
        // of its own needs a branch here, or the last one would hand out the identity pointer and
        // clients would call the wrong slots.
        for (std::size_t index = 0; index < class_->interfaces.size(); ++index) {
            if (class_->interfaces[index] != iid) {
                continue;
            }
            if (iid == com::IID_SqlElement) {
                *out = static_cast<com::SqlElement*>(this);
            } else if (iid == com::IID_SqlCondition) {
                *out = static_cast<com::SqlCondition*>(this);
            } else if (iid == com::IID_SqlField) {
                *out = static_cast<com::SqlField*>(this);
            } else if (iid == com::IID_SqlRelation) {
                *out = static_cast<com::SqlRelation*>(this);
            } else if (iid == com::IID_SqlJoinBuilder) {
                *out = static_cast<com::SqlJoinBuilder*>(this);
            } else if (iid == com::IID__SQLStatic) {
                *out = static_cast<com::_SQLStatic*>(this);
            } else if (iid == com::IID__Singletons) {
                *out = static_cast<com::_Singletons*>(this);
            } else if (iid == com::IID_SqlFieldVocabulary) {
                *out = static_cast<com::SqlFieldVocabulary*>(this);
            } else if (iid == com::IID_SqlRelationVocabulary) {
                *out = static_cast<com::SqlRelationVocabulary*>(this);
            } else if (iid == com::IID_SQLStaticVocabulary) {
                *out = static_cast<com::SQLStaticVocabulary*>(this);
            } else if (iid == com::IID_SQLStaticSafeStatements) {
                *out = static_cast<com::SQLStaticSafeStatements*>(this);
            } else if (iid == com::IID__SqlStatement) {
                *out = static_cast<com::_SqlStatement*>(this);
            } else if (iid == com::IID_SqlFieldQueryValues) {
                *out = static_cast<com::SqlFieldQueryValues*>(this);
            } else if (iid == com::IID_SQLStaticQueryValues) {
                *out = static_cast<com::SQLStaticQueryValues*>(this);
            } else if (iid == com::IID_SqlFieldExpressions) {
                *out = static_cast<com::SqlFieldExpressions*>(this);
            } else if (iid == com::IID_SQLStaticExpressions) {
                *out = static_cast<com::SQLStaticExpressions*>(this);
            } else if (iid == com::IID__SqlCase) {
                *out = static_cast<com::_SqlCase*>(this);
            } else if (iid == com::IID_SQLStaticWrites) {
                *out = static_cast<com::SQLStaticWrites*>(this);
            } else if (iid == com::IID__SqlInsert) {
                *out = static_cast<com::_SqlInsert*>(this);
            } else if (iid == com::IID__SqlUpdate) {
                *out = static_cast<com::_SqlUpdate*>(this);
            } else if (iid == com::IID__SqlDelete) {
                *out = static_cast<com::_SqlDelete*>(this);
            } else if (iid == com::IID__SqlMerge) {
                *out = static_cast<com::_SqlMerge*>(this);
            } else if (iid == com::IID_SqlRelationAnalytics) {
                *out = static_cast<com::SqlRelationAnalytics*>(this);
            } else if (iid == com::IID_SqlFieldAnalytics) {
                *out = static_cast<com::SqlFieldAnalytics*>(this);
            } else if (iid == com::IID_SQLStaticAnalytics) {
                *out = static_cast<com::SQLStaticAnalytics*>(this);
            } else if (iid == com::IID__SqlWindow) {
                *out = static_cast<com::_SqlWindow*>(this);
            } else {
                // A class's own default interface carries nothing but IDispatch.
                *out = Identity();
            }
            break;
        }
    }
    if (*out == nullptr) {
        return E_NOINTERFACE;
    }
    // Only a successful query adds a reference, which the caller then owns.
    AddRef();
    return S_OK;
}

ULONG ComObject::AddRef() {
    return ++references_;
}

// The count is kept in a local because the object, and references_ with it, no longer exists after
// the delete.
ULONG ComObject::Release() {
    ULONG remaining = --references_;
    if (remaining == 0) {
        delete this;
    }
    return remaining;
}

HRESULT ComObject::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = class_ != nullptr ? 1 : 0;
    return S_OK;
}

// The class's own type information, so that a script's TypeName prints the class name.
HRESULT ComObject::GetTypeInfo(UINT index, LCID /*locale*/, ITypeInfo** info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    *info = nullptr;
    // Agrees with GetTypeInfoCount: index 0 is the only one there is, and an object without a
    // class has none.
    if (index != 0 || class_ == nullptr) {
        return DISP_E_BADINDEX;
    }
    // The caller releases what it gets, so it needs a reference of its own beside the one the
    // description holds.
    class_->typeInfo->AddRef();
    *info = class_->typeInfo;
    return S_OK;
}

HRESULT ComObject::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID /*locale*/,
                                 DISPID* ids) {
    // Without a class no name can be known; a reserved `iid` other than IID_NULL is still reported
    // first, as its own error. Invoke does likewise.
    if (class_ == nullptr) {
        return iid != IID_NULL ? DISP_E_UNKNOWNINTERFACE : DISP_E_UNKNOWNNAME;
    }
    return automation::GetIdsOfNames(*class_, iid, names, count, ids);
}

HRESULT ComObject::Invoke(DISPID id, REFIID iid, LCID /*locale*/, WORD flags, DISPPARAMS* params,
                          VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
    if (class_ == nullptr) {
        return iid != IID_NULL ? DISP_E_UNKNOWNINTERFACE : DISP_E_MEMBERNOTFOUND;
    }
    return InvokeMember(*class_, Interfaces(), id, iid, flags, params, result, exception,
                        argumentError);
}

// The pointers are borrowed: no reference is added, so they hold only while this object lives.
// They are matched by position, so the order here must follow the members of EarlyBound.
EarlyBound ComObject::Interfaces() noexcept {
    return {static_cast<com::SqlElement*>(this),
            static_cast<com::SqlCondition*>(this),
            static_cast<com::SqlField*>(this),
            static_cast<com::SqlRelation*>(this),
            static_cast<com::SqlJoinBuilder*>(this),
            static_cast<com::_SQLStatic*>(this),
            static_cast<com::_Singletons*>(this),
            static_cast<com::SqlFieldVocabulary*>(this),
            static_cast<com::SqlRelationVocabulary*>(this),
            static_cast<com::SQLStaticVocabulary*>(this),
            static_cast<com::SQLStaticSafeStatements*>(this),
            static_cast<com::_SqlStatement*>(this),
            static_cast<com::SqlFieldQueryValues*>(this),
            static_cast<com::SQLStaticQueryValues*>(this),
            static_cast<com::SqlFieldExpressions*>(this),
            static_cast<com::SQLStaticExpressions*>(this),
            static_cast<com::_SqlCase*>(this),
            static_cast<com::SQLStaticWrites*>(this),
            static_cast<com::_SqlInsert*>(this),
            static_cast<com::_SqlUpdate*>(this),
            static_cast<com::_SqlDelete*>(this),
            static_cast<com::_SqlMerge*>(this),
            static_cast<com::SqlRelationAnalytics*>(this),
            static_cast<com::SqlFieldAnalytics*>(this),
            static_cast<com::SQLStaticAnalytics*>(this),
            static_cast<com::_SqlWindow*>(this)};
}

// Errors are described through the error info on every interface the object answers.
HRESULT ComObject::InterfaceSupportsErrorInfo(REFIID iid) {
    // The last test repeats QueryInterface's special case: a write answers SqlElement although its
    // class does not list it.
    bool answered = iid == IID_IDispatch || (class_ != nullptr && class_->Implements(iid)) ||
                    (iid == com::IID_SqlElement && Is<WriteStatement>(*core_));
    return answered ? S_OK : S_FALSE;
}

}  // namespace kestrel::automation
