// SqlElement, SqlCondition and SqlJoinBuilder of the COM object: each call unpacks its
// arguments, runs the core operation and hands the result back as a COM object.
#include "ComError.h"
#include "ComObject.h"
#include "ComText.h"
#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlJoinBuilder.h"
#include "kestrel/model/SqlRelation.h"

namespace kestrel::automation {

HRESULT ComObject::ToSql(BSTR* result) {
    return GuardedResult(result, [&] { *result = ToBstr(CoreElement()->ToSql()); });
}

HRESULT ComObject::And(::SqlCondition* other, ::SqlCondition** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreCondition()->And(CoreConditionOf(other)), IID_SqlCondition, result);
    });
}

HRESULT ComObject::Or(::SqlCondition* other, ::SqlCondition** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreCondition()->Or(CoreConditionOf(other)), IID_SqlCondition, result);
    });
}

HRESULT ComObject::On(::SqlCondition* condition, ::SqlRelation** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreJoinBuilder()->On(CoreConditionOf(condition)), IID_SqlRelation, result);
    });
}

}  // namespace kestrel::automation
