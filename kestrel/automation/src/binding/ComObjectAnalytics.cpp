// The analytic queries' interfaces of the COM object (KestrelExtensions.idl) over the core's
// operations. Arguments and results are IDispatch, as the query vocabulary's.
#include "ComError.h"
#include "ComObject.h"
#include "ComText.h"
#include "ScriptArray.h"
#include "VariantConversion.h"
#include "kestrel/entry/SQLStatic.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/SqlRelation.h"

namespace kestrel::automation {
namespace {

template <class Core>
void SetDispatchResult(const Ref<Core>& object, IDispatch** result) {
    SetResult(object, IID_IDispatch, result);
}

}  // namespace

HRESULT ComObject::get_Percent(IDispatch** result) {
    return GuardedResult(
        result, [&] { SetDispatchResult(CoreAs<kestrel::SqlRelation>()->Percent(), result); });
}

HRESULT ComObject::get_WithTies(IDispatch** result) {
    return GuardedResult(
        result, [&] { SetDispatchResult(CoreAs<kestrel::SqlRelation>()->WithTies(), result); });
}

HRESULT ComObject::CrossApply(IDispatch* right, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(
            CoreAs<kestrel::SqlRelation>()->CrossApply(CoreOf<kestrel::SqlRelation>(right)),
            result);
    });
}

HRESULT ComObject::OuterApply(IDispatch* right, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(
            CoreAs<kestrel::SqlRelation>()->OuterApply(CoreOf<kestrel::SqlRelation>(right)),
            result);
    });
}

HRESULT ComObject::Define(IDispatch* definition, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(
            CoreAs<kestrel::SqlRelation>()->Define(CoreOf<kestrel::SqlRelation>(definition)),
            result);
    });
}

HRESULT ComObject::MaxRecursion(VARIANT levels, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(CoreAs<kestrel::SqlRelation>()->MaxRecursion(ValueFromVariant(levels)),
                          result);
    });
}

HRESULT ComObject::With(BSTR name, VARIANT definition, IDispatch** result) {
    return GuardedResult(result, [&] {
        // A JScript array of column names reaches us as a script object, read as InArray reads
        // one.
        SetDispatchResult(
            CoreOfClass<SQLStatic>()->With(BstrView(name), ArrayArgument(definition, u"With")),
            result);
    });
}

}  // namespace kestrel::automation
