/*
 * Serves late-bound calls from a table of member descriptions: names become ids, and an id with
 * its arguments becomes a direct vtable call. For each call a CallFrame must run Prepare, Call and
 * DeliverResult in that order: it coerces the arguments in declared order, adds a slot for the
 * result, calls through DispCallFunc and moves the result out. The frame owns every copy,
 * reference and array made on the way, so an early return or an exception releases them too. Calls
 * that cannot be made return a DISP_E code, while errors from arguments or from the method itself
 * go through EXCEPINFO when there is one.
 */
#include "Dispatcher.h"

#include <memory>
#include <vector>

#include "ComError.h"
#include "kestrel/model/Errors.h"

namespace kestrel::automation {
namespace {

// DispCallFunc passes pointers and BSTRs as pointer-sized integers.
constexpr VARTYPE kPointerType = sizeof(void*) == 8 ? VT_I8 : VT_I4;

const MemberDescription* FindMember(const ClassDescription& described, DISPID id) {
    for (const auto& member : described.members) {
        if (member.id == id) {
            return &member;
        }
    }
    return nullptr;
}

// Automation callers mark a skipped argument with this error value, as in a call that gives the
// first and third arguments but not the second.
bool IsOmitted(const VARIANT& argument) {
    return V_VT(&argument) == VT_ERROR && V_ERROR(&argument) == DISP_E_PARAMNOTFOUND;
}

// The arguments of one call, coerced to their declared types, and everything they own.
class CallFrame {
  public:
    CallFrame(const MemberDescription& member, const DISPPARAMS& params)
        : member_(member), params_(params) {
        // A parameter adds at most one entry to each vector, and the result adds one more: two
        // parameters need three slots. Staying within the reserve keeps the addresses of entries
        // in owned_ and longs_ valid, since growth would move them.
        std::size_t slots = member.parameters.size() + 1;
        // Reserved up front: the call receives pointers into these.
        values_.reserve(slots);
        owned_.reserve(slots);
        longs_.reserve(slots);
    }

    ~CallFrame() {
        // Only owned_ is cleared. values_ holds shallow copies and bare pointers to the same data,
        // so clearing it too would free things twice.
        for (auto& value : owned_) {
            VariantClear(&value);
        }
        for (IUnknown* pointer : interfaces_) {
            if (pointer != nullptr) {
                pointer->Release();
            }
        }
        if (varArgs_ != nullptr) {
            SafeArrayDestroy(varArgs_);
        }
        // Still set only when the result was not delivered, for example because the caller wanted
        // none.
        if (textResult_ != nullptr) {
            SysFreeString(textResult_);
        }
        if (interfaceResult_ != nullptr) {
            interfaceResult_->Release();
        }
    }

    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;

    // DISP_E_* for a call that cannot be made; throws KestrelError for an argument of the
    // wrong type.
    HRESULT Prepare() {
        UINT given = params_.cArgs;
        std::size_t declared = member_.parameters.size();
        // The array of trailing arguments counts as the last declared parameter. With two declared
        // and five given, fixed is 1: the first argument stands alone and the other four are
        // packed.
        std::size_t fixed = member_.varArgs ? declared - 1 : declared;
        if (!member_.varArgs && given > declared) {
            return DISP_E_BADPARAMCOUNT;
        }
        // The loop runs over the declared parameters, not the given arguments, because the vtable
        // call needs a value for each one.
        for (std::size_t index = 0; index < declared; ++index) {
            const ParameterDescription& parameter = member_.parameters[index];
            if (parameter.kind == ArgumentKind::VarArgs && index == fixed) {
                PackVarArgs(index);
                continue;
            }
            const VARIANT* argument = Argument(index);
            if (argument == nullptr || IsOmitted(*argument)) {
                if (!parameter.optional && !parameter.hasDefault) {
                    return DISP_E_PARAMNOTOPTIONAL;
                }
                PushDefault(parameter);
                continue;
            }
            Push(parameter, *argument);
        }
        // The result pointer has to come last, where the COM method expects its return parameter.
        PushResultSlot();
        return S_OK;
    }

    // The return value tells whether the call could be made; callResult receives what the method
    // itself answered.
    HRESULT Call(IUnknown* self, HRESULT* callResult) {
        IUnknown* target = nullptr;
        // The offset counts from the vtable of this one interface, so calling through another
        // interface pointer of the object could reach the wrong method.
        HRESULT hr = self->QueryInterface(member_.interfaceId, reinterpret_cast<void**>(&target));
        if (FAILED(hr)) {
            return DISP_E_MEMBERNOTFOUND;
        }
        std::vector<VARIANTARG*> pointers;
        // Collected only now, when no more values will be added that could move them.
        for (auto& value : values_) {
            pointers.push_back(&value);
        }
        VARIANT returned;
        VariantInit(&returned);
        // VT_ERROR as the return type makes DispCallFunc store the method's HRESULT where V_ERROR
        // reads it.
        hr = DispCallFunc(target, member_.vtableOffset, CC_STDCALL, VT_ERROR,
                          static_cast<UINT>(types_.size()), types_.data(), pointers.data(),
                          &returned);
        target->Release();
        *callResult = V_ERROR(&returned);
        return hr;
    }

    // Moves the result out and nulls the frame's pointer, so the destructor does not free it as
    // well. A member without a result leaves the VARIANT empty.
    void DeliverResult(VARIANT* result) {
        if (result == nullptr) {
            return;
        }
        // The caller's VARIANT is treated as uninitialised, so it is not cleared first.
        VariantInit(result);
        if (member_.result == ResultKind::Text) {
            V_VT(result) = VT_BSTR;
            V_BSTR(result) = textResult_;
            textResult_ = nullptr;
        } else if (member_.result == ResultKind::Interface) {
            // Every interface of the library is dual, so the pointer is a dispatch pointer.
            V_VT(result) = VT_DISPATCH;
            V_DISPATCH(result) = static_cast<IDispatch*>(interfaceResult_);
            interfaceResult_ = nullptr;
        }
    }

  private:
    // The declared parameter `index` as the caller passed it, or null when not passed.
    const VARIANT* Argument(std::size_t index) const {
        if (index >= params_.cArgs) {
            return nullptr;
        }
        // DISPPARAMS stores arguments last to first: of three arguments, index 0 is at rgvarg[2].
        return &params_.rgvarg[params_.cArgs - 1 - index];
    }

    // Copies the argument, looking through a reference, so later coercion changes the copy and not
    // the caller's variable. The entry is initialised before the copy can fail, so the destructor
    // can clear it in either case.
    VARIANT& Own(const VARIANT& argument) {
        owned_.emplace_back();
        VARIANT& copy = owned_.back();
        VariantInit(&copy);
        if (FAILED(VariantCopyInd(&copy, const_cast<VARIANT*>(&argument)))) {
            throw TypeMismatchError();
        }
        return copy;
    }

    void PushPointer(void* pointer) {
        VARIANT value;
        VariantInit(&value);
        V_VT(&value) = kPointerType;
        if constexpr (sizeof(void*) == 8) {
            V_I8(&value) = reinterpret_cast<LONGLONG>(pointer);
        } else {
            V_I4(&value) = static_cast<LONG>(reinterpret_cast<INT_PTR>(pointer));
        }
        values_.push_back(value);
        types_.push_back(kPointerType);
    }

    void Coerce(VARIANT& value, VARTYPE type) {
        // Null is caught before the conversion so that it gets its own error instead of a type
        // mismatch.
        if (V_VT(&value) == VT_NULL) {
            throw InvalidUseOfNullError();
        }
        HRESULT hr = VariantChangeType(&value, &value, 0, type);
        // For example, 3000000000 does not fit VT_I4 and ends here.
        if (hr == DISP_E_OVERFLOW) {
            throw OverflowError();
        }
        if (FAILED(hr)) {
            throw TypeMismatchError();
        }
    }

    void Push(const ParameterDescription& parameter, const VARIANT& argument) {
        VARIANT& value = Own(argument);
        switch (parameter.kind) {
            case ArgumentKind::Text:
                Coerce(value, VT_BSTR);
                PushPointer(V_BSTR(&value));
                return;
            case ArgumentKind::Boolean: {
                Coerce(value, VT_BOOL);
                // A fresh VARIANT carries just the flag; after coercion a number such as 5 has
                // become VARIANT_TRUE.
                VARIANT flag;
                VariantInit(&flag);
                V_VT(&flag) = VT_BOOL;
                V_BOOL(&flag) = V_BOOL(&value);
                values_.push_back(flag);
                types_.push_back(VT_BOOL);
                return;
            }
            case ArgumentKind::Variant:
                // A shallow copy: the entry in owned_ keeps ownership of any string or object
                // inside it.
                values_.push_back(value);
                types_.push_back(VT_VARIANT);
                return;
            case ArgumentKind::VariantByRef:
                // The method gets the address of the frame's copy, so what it writes there does
                // not reach the caller.
                PushPointer(&value);
                return;
            case ArgumentKind::LongByRef:
                Coerce(value, VT_I4);
                // Stored in longs_ because the method needs an address that stays valid until the
                // call is over.
                longs_.push_back(V_I4(&value));
                PushPointer(&longs_.back());
                return;
            case ArgumentKind::Interface:
                PushInterface(parameter, value);
                return;
            // A trailing array is packed by Prepare, so this kind is refused here.
            case ArgumentKind::VarArgs:
                break;
        }
        throw TypeMismatchError();
    }

    void PushInterface(const ParameterDescription& parameter, const VARIANT& value) {
        if (V_VT(&value) != VT_DISPATCH && V_VT(&value) != VT_UNKNOWN) {
            throw TypeMismatchError();
        }
        IUnknown* pointer = nullptr;
        // Nothing passes as a null pointer without a query. V_UNKNOWN can read both accepted types
        // because IDispatch derives from IUnknown.
        if (V_UNKNOWN(&value) != nullptr &&
            FAILED(V_UNKNOWN(&value)->QueryInterface(parameter.interfaceId,
                                                     reinterpret_cast<void**>(&pointer)))) {
            throw TypeMismatchError();
        }
        // The frame keeps the reference that QueryInterface added and releases it after the call.
        interfaces_.push_back(pointer);
        PushPointer(pointer);
    }

    void PushDefault(const ParameterDescription& parameter) {
        VARIANT value;
        VariantInit(&value);
        switch (parameter.kind) {
            case ArgumentKind::Boolean:
                V_VT(&value) = VT_BOOL;
                // Any nonzero default becomes VARIANT_TRUE, whose bits are all set.
                V_BOOL(&value) = parameter.defaultValue != 0 ? VARIANT_TRUE : VARIANT_FALSE;
                values_.push_back(value);
                types_.push_back(VT_BOOL);
                return;
            case ArgumentKind::LongByRef:
                longs_.push_back(parameter.defaultValue);
                PushPointer(&longs_.back());
                return;
            default: {
                VARIANT omitted;
                VariantInit(&omitted);
                V_VT(&omitted) = VT_ERROR;
                // The same marker IsOmitted looks for, so the method can tell a missing Variant
                // from an empty one. Kinds other than the two Variant ones have no such form and
                // are refused.
                V_ERROR(&omitted) = DISP_E_PARAMNOTFOUND;
                VARIANT& owned = Own(omitted);
                if (parameter.kind == ArgumentKind::VariantByRef) {
                    PushPointer(&owned);
                } else if (parameter.kind == ArgumentKind::Variant) {
                    values_.push_back(owned);
                    types_.push_back(VT_VARIANT);
                } else {
                    throw TypeMismatchError();
                }
            }
        }
    }

    // The trailing arguments, each looked through, in call order, as one array from 0.
    void PackVarArgs(std::size_t first) {
        // With four arguments and first at 1 the count is 3. The comparison keeps the unsigned
        // subtraction from wrapping, and with no trailing arguments the method gets an empty
        // array, not a null one.
        ULONG count = params_.cArgs > first ? static_cast<ULONG>(params_.cArgs - first) : 0;
        varArgs_ = SafeArrayCreateVector(VT_VARIANT, 0, count);
        if (varArgs_ == nullptr) {
            throw std::bad_alloc();
        }
        for (ULONG i = 0; i < count; ++i) {
            LONG position = static_cast<LONG>(i);
            VARIANT element;
            VariantInit(&element);
            if (FAILED(VariantCopyInd(&element, const_cast<VARIANT*>(Argument(first + i))))) {
                throw TypeMismatchError();
            }
            HRESULT hr = SafeArrayPutElement(varArgs_, &position, &element);
            // SafeArrayPutElement stores a copy, so the local element is cleared whether or not it
            // succeeded.
            VariantClear(&element);
            if (FAILED(hr)) {
                throw std::bad_alloc();
            }
        }
        // The method takes the array by address. If it replaces the array, the destructor destroys
        // the one varArgs_ then points to.
        PushPointer(&varArgs_);
    }

    void PushResultSlot() {
        if (member_.result == ResultKind::Text) {
            PushPointer(&textResult_);
        } else if (member_.result == ResultKind::Interface) {
            PushPointer(&interfaceResult_);
        }
    }

    // Both references must outlive the frame, which is why it stays local to one InvokeMember
    // call.
    const MemberDescription& member_;
    const DISPPARAMS& params_;
    std::vector<VARIANT> values_;
    std::vector<VARTYPE> types_;
    std::vector<VARIANT> owned_;
    std::vector<LONG> longs_;
    std::vector<IUnknown*> interfaces_;
    SAFEARRAY* varArgs_ = nullptr;
    BSTR textResult_ = nullptr;
    IUnknown* interfaceResult_ = nullptr;
};

// A failed call as IDispatch reports it: through EXCEPINFO when the caller gave one.
HRESULT Raise(const KestrelError& error, EXCEPINFO* exception) {
    HRESULT hr = ReportError(error);
    if (exception == nullptr) {
        return hr;
    }
    FillExceptionInfo(error, exception);
    return DISP_E_EXCEPTION;
}

}  // namespace

HRESULT GetIdsOfNames(const ClassDescription& described, LPOLESTR* names, UINT count, DISPID* ids) {
    if (count == 0) {
        return S_OK;
    }
    // Names compare without regard to case. With two names, ids[0] may still be found while ids[1]
    // is unknown, and the whole lookup then reports an unknown name.
    HRESULT result = S_OK;
    ids[0] = DISPID_UNKNOWN;
    for (const auto& member : described.members) {
        if (lstrcmpiW(names[0], reinterpret_cast<const wchar_t*>(member.name.c_str())) == 0) {
            ids[0] = member.id;
            break;
        }
    }
    if (ids[0] == DISPID_UNKNOWN) {
        result = DISP_E_UNKNOWNNAME;
    }
    // Named arguments are not supported; their names are unknown.
    for (UINT i = 1; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        result = DISP_E_UNKNOWNNAME;
    }
    return result;
}

HRESULT InvokeMember(const ClassDescription& described, IUnknown* self, DISPID id, WORD flags,
                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                     UINT* /*argumentError*/) {
    const MemberDescription* member = FindMember(described, id);
    // Methods and property reads are handled alike, since callers may set both flags for one call.
    // A property write alone finds no member.
    if (member == nullptr || (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) == 0) {
        return DISP_E_MEMBERNOTFOUND;
    }
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (params == nullptr) {
        params = &none;
    }
    if (params->cNamedArgs != 0) {
        return DISP_E_NONAMEDARGS;
    }
    // The frame lives inside the try block, so it is destroyed before a handler builds the answer.
    try {
        CallFrame frame(*member, *params);
        HRESULT hr = frame.Prepare();
        if (FAILED(hr)) {
            return hr;
        }
        HRESULT callResult = S_OK;
        hr = frame.Call(self, &callResult);
        if (FAILED(hr)) {
            return hr;
        }
        if (FAILED(callResult)) {
            return Raise(ErrorFromHresult(callResult), exception);
        }
        // Reached only on success, so a failed call leaves the caller's result untouched.
        frame.DeliverResult(result);
        return S_OK;
    } catch (const KestrelError& error) {
        return Raise(error, exception);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace kestrel::automation
