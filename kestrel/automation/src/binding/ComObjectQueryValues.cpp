// SqlFieldQueryValues and SQLStaticQueryValues of the COM object (KestrelExtensions.idl): queries
// and words as values, and the caller's SQL with values, over the core's operations.
#include "ComError.h"
#include "ComObject.h"
#include "ComText.h"
#include "ScriptArray.h"
#include "VariantArguments.h"
#include "VariantConversion.h"
#include "kestrel/entry/SQLStatic.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/SqlRelation.h"

namespace kestrel::automation {
namespace {

// Raw's optional values: omitted or Empty is none; a JScript array is read as InArray reads one.
Value OptionalValues(const VARIANT& given) {
    const VARIANT& values = Direct(given);
    if (IsOmitted(values) || V_VT(&values) == VT_EMPTY) {
        return Value();
    }
    return ArrayArgument(given, u"Raw");
}

}  // namespace

HRESULT ComObject::InQuery(IDispatch* query, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreAs<kestrel::SqlField>()->InQuery(CoreOf<kestrel::SqlRelation>(query)),
                  IID_IDispatch, result);
    });
}

HRESULT ComObject::NotInQuery(IDispatch* query, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreAs<kestrel::SqlField>()->NotInQuery(CoreOf<kestrel::SqlRelation>(query)),
                  IID_IDispatch, result);
    });
}

HRESULT ComObject::get_Star(IDispatch** result) {
    return GuardedResult(
        result, [&] { SetResult(CoreOfClass<SQLStatic>()->Star(), IID_IDispatch, result); });
}

HRESULT ComObject::DatePart(BSTR name, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreOfClass<SQLStatic>()->DatePart(BstrView(name)), IID_IDispatch, result);
    });
}

HRESULT ComObject::Subquery(IDispatch* query, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreOfClass<SQLStatic>()->Subquery(CoreOf<kestrel::SqlRelation>(query)),
                  IID_IDispatch, result);
    });
}

HRESULT ComObject::Select(SAFEARRAY** items, IDispatch** result) {
    return GuardedResult(result, [&] {
        auto entry = CoreOfClass<SQLStatic>();
        ValueArray arguments = ArgumentsFromSafeArray(items == nullptr ? nullptr : *items);
        SetResult(entry->Select(std::move(arguments)), IID_IDispatch, result);
    });
}

HRESULT ComObject::Raw(BSTR text, VARIANT values, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreOfClass<SQLStatic>()->Raw(BstrView(text), OptionalValues(values)),
                  IID_IDispatch, result);
    });
}

}  // namespace kestrel::automation
