// The extension library's interfaces of the COM object (KestrelExtensions.idl): the
// query vocabulary over the core's operations. Arguments and results are IDispatch: any object
// of ours, handed out as its identity.
#include "ComError.h"
#include "ComObject.h"
#include "ScriptArray.h"
#include "VariantArguments.h"
#include "VariantConversion.h"
#include "kestrel/entry/SQLStatic.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/SqlJoinBuilder.h"
#include "kestrel/model/SqlRelation.h"

namespace kestrel::automation {
namespace {

template <class Core>
void SetDispatchResult(const Ref<Core>& object, IDispatch** result) {
    SetResult(object, IID_IDispatch, result);
}

// An optional count: omitted, Empty or Missing is none.
Value OptionalValue(const VARIANT& given) {
    const VARIANT& value = Direct(given);
    if (IsOmitted(value) || V_VT(&value) == VT_EMPTY) {
        return Value();
    }
    return ValueFromVariant(given);
}

}  // namespace

HRESULT ComObject::get_Asc(IDispatch** result) {
    return GuardedResult(result,
                         [&] { SetDispatchResult(CoreAs<kestrel::SqlField>()->Asc(), result); });
}

HRESULT ComObject::get_Desc(IDispatch** result) {
    return GuardedResult(result,
                         [&] { SetDispatchResult(CoreAs<kestrel::SqlField>()->Desc(), result); });
}

HRESULT ComObject::Between(VARIANT low, VARIANT high, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(
            CoreAs<kestrel::SqlField>()->Between(ValueFromVariant(low), ValueFromVariant(high)),
            result);
    });
}

HRESULT ComObject::NotBetween(VARIANT low, VARIANT high, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(
            CoreAs<kestrel::SqlField>()->NotBetween(ValueFromVariant(low), ValueFromVariant(high)),
            result);
    });
}

HRESULT ComObject::InArray(VARIANT values, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(CoreAs<kestrel::SqlField>()->InArray(ArrayArgument(values, u"InArray")),
                          result);
    });
}

HRESULT ComObject::NotInArray(VARIANT values, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(
            CoreAs<kestrel::SqlField>()->NotInArray(ArrayArgument(values, u"NotInArray")), result);
    });
}

HRESULT ComObject::OrderBy(SAFEARRAY** items, IDispatch** result) {
    return GuardedResult(result, [&] {
        auto relation = CoreAs<kestrel::SqlRelation>();
        ValueArray arguments = ArgumentsFromSafeArray(items == nullptr ? nullptr : *items);
        SetDispatchResult(relation->OrderBy(std::move(arguments)), result);
    });
}

HRESULT ComObject::GroupBy(SAFEARRAY** items, IDispatch** result) {
    return GuardedResult(result, [&] {
        auto relation = CoreAs<kestrel::SqlRelation>();
        ValueArray arguments = ArgumentsFromSafeArray(items == nullptr ? nullptr : *items);
        SetDispatchResult(relation->GroupBy(std::move(arguments)), result);
    });
}

HRESULT ComObject::Having(IDispatch* condition, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(
            CoreAs<kestrel::SqlRelation>()->Having(CoreOf<kestrel::SqlCondition>(condition)),
            result);
    });
}

HRESULT ComObject::get_Distinct(IDispatch** result) {
    return GuardedResult(
        result, [&] { SetDispatchResult(CoreAs<kestrel::SqlRelation>()->Distinct(), result); });
}

HRESULT ComObject::Top(VARIANT count, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(CoreAs<kestrel::SqlRelation>()->Top(ValueFromVariant(count)), result);
    });
}

HRESULT ComObject::Offset(VARIANT skip, VARIANT fetch, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(
            CoreAs<kestrel::SqlRelation>()->Offset(ValueFromVariant(skip), OptionalValue(fetch)),
            result);
    });
}

HRESULT ComObject::RightJoin(IDispatch* right, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(
            CoreAs<kestrel::SqlRelation>()->RightJoin(CoreOf<kestrel::SqlRelation>(right)), result);
    });
}

HRESULT ComObject::FullJoin(IDispatch* right, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(
            CoreAs<kestrel::SqlRelation>()->FullJoin(CoreOf<kestrel::SqlRelation>(right)), result);
    });
}

HRESULT ComObject::CrossJoin(IDispatch* right, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(
            CoreAs<kestrel::SqlRelation>()->CrossJoin(CoreOf<kestrel::SqlRelation>(right)), result);
    });
}

HRESULT ComObject::Intersect(IDispatch* other, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(
            CoreAs<kestrel::SqlRelation>()->Intersect(CoreOf<kestrel::SqlRelation>(other)), result);
    });
}

HRESULT ComObject::Except(IDispatch* other, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(
            CoreAs<kestrel::SqlRelation>()->Except(CoreOf<kestrel::SqlRelation>(other)), result);
    });
}

HRESULT ComObject::Exists(IDispatch* query, IDispatch** result) {
    return GuardedResult(result, [&] {
        if (core_->GetKind() != Kind::SqlStatic) {
            throw TypeMismatchError();
        }
        SetDispatchResult(StaticRef<SQLStatic>(core_)->Exists(CoreOf<kestrel::SqlRelation>(query)),
                          result);
    });
}

HRESULT ComObject::Not(IDispatch* condition, IDispatch** result) {
    return GuardedResult(result, [&] {
        if (core_->GetKind() != Kind::SqlStatic) {
            throw TypeMismatchError();
        }
        SetDispatchResult(
            StaticRef<SQLStatic>(core_)->Not(CoreOf<kestrel::SqlCondition>(condition)), result);
    });
}

}  // namespace kestrel::automation
