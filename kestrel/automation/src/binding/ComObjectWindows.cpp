// Window functions through the extension library (KestrelExtensions.idl): Over on a field, the
// SQL object's window and frame bounds, and the members of a window, over the core's operations.
#include "ComError.h"
#include "ComObject.h"
#include "ScriptArray.h"
#include "VariantArguments.h"
#include "VariantConversion.h"
#include "kestrel/entry/SQLStatic.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/SqlFrameBound.h"
#include "kestrel/model/SqlWindow.h"

namespace kestrel::automation {
namespace {

template <class Core>
void SetDispatchResult(const Ref<Core>& object, IDispatch** result) {
    SetResult(object, IID_IDispatch, result);
}

// The core object behind a COM pointer as the class Core (a window, a frame bound): null for null,
// TypeMismatchError for any other object.
template <class Core>
Ref<Core> CoreOfClassGiven(IUnknown* given) {
    Ref<Object> core = CoreObjectOf(given);
    if (!core) {
        return nullptr;
    }
    if (!Is<Core>(*core)) {
        throw TypeMismatchError();
    }
    return Ref<Core>(&Cast<Core>(*core));
}

// A frame's optional end: omitted, Empty or Missing is none; else a frame bound.
Ref<SqlFrameBound> OptionalBound(const VARIANT& given) {
    const VARIANT& value = Direct(given);
    if (IsOmitted(value) || V_VT(&value) == VT_EMPTY) {
        return nullptr;
    }
    const Value end = ValueFromVariant(given);
    if (!end.IsObject()) {
        throw TypeMismatchError();
    }
    Object* object = end.ObjectPointer();
    if (object == nullptr) {
        throw ObjectNotSetError();
    }
    if (!Is<SqlFrameBound>(*object)) {
        throw TypeMismatchError();
    }
    return Ref<SqlFrameBound>(&Cast<SqlFrameBound>(*object));
}

void SetWindowResult(const Ref<SqlWindow>& window, com::_SqlWindow** result) {
    SetResult(window, com::IID__SqlWindow, result);
}

}  // namespace

HRESULT ComObject::Over(IDispatch* window, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(CoreAs<kestrel::SqlField>()->Over(CoreOfClassGiven<SqlWindow>(window)),
                          result);
    });
}

HRESULT ComObject::get_Window(IDispatch** result) {
    return GuardedResult(result,
                         [&] { SetDispatchResult(CoreOfClass<SQLStatic>()->Window(), result); });
}

HRESULT ComObject::get_UnboundedPreceding(IDispatch** result) {
    return GuardedResult(
        result, [&] { SetDispatchResult(CoreOfClass<SQLStatic>()->UnboundedPreceding(), result); });
}

HRESULT ComObject::get_CurrentRow(IDispatch** result) {
    return GuardedResult(
        result, [&] { SetDispatchResult(CoreOfClass<SQLStatic>()->CurrentRow(), result); });
}

HRESULT ComObject::get_UnboundedFollowing(IDispatch** result) {
    return GuardedResult(
        result, [&] { SetDispatchResult(CoreOfClass<SQLStatic>()->UnboundedFollowing(), result); });
}

HRESULT ComObject::Preceding(VARIANT rows, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(CoreOfClass<SQLStatic>()->Preceding(ValueFromVariant(rows)), result);
    });
}

HRESULT ComObject::Following(VARIANT rows, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(CoreOfClass<SQLStatic>()->Following(ValueFromVariant(rows)), result);
    });
}

HRESULT ComObject::PartitionBy(SAFEARRAY** items, com::_SqlWindow** result) {
    return GuardedResult(result, [&] {
        auto window = CoreOfClass<SqlWindow>();
        ValueArray arguments = ArgumentsFromSafeArray(items == nullptr ? nullptr : *items);
        SetWindowResult(window->PartitionBy(std::move(arguments)), result);
    });
}

HRESULT ComObject::OrderBy(SAFEARRAY** items, com::_SqlWindow** result) {
    return GuardedResult(result, [&] {
        auto window = CoreOfClass<SqlWindow>();
        ValueArray arguments = ArgumentsFromSafeArray(items == nullptr ? nullptr : *items);
        SetWindowResult(window->OrderBy(std::move(arguments)), result);
    });
}

HRESULT ComObject::Rows(IDispatch* start, VARIANT end, com::_SqlWindow** result) {
    return GuardedResult(result, [&] {
        SetWindowResult(CoreOfClass<SqlWindow>()->Rows(CoreOfClassGiven<SqlFrameBound>(start),
                                                       OptionalBound(end)),
                        result);
    });
}

HRESULT ComObject::Range(IDispatch* start, VARIANT end, com::_SqlWindow** result) {
    return GuardedResult(result, [&] {
        SetWindowResult(CoreOfClass<SqlWindow>()->Range(CoreOfClassGiven<SqlFrameBound>(start),
                                                        OptionalBound(end)),
                        result);
    });
}

}  // namespace kestrel::automation
