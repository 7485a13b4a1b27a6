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

HRESULT ComObject::And(com::SqlCondition* other, com::SqlCondition** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreCondition()->And(CoreConditionOf(other)), com::IID_SqlCondition, result);
    });
}

HRESULT ComObject::Or(com::SqlCondition* other, com::SqlCondition** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreCondition()->Or(CoreConditionOf(other)), com::IID_SqlCondition, result);
    });
}

HRESULT ComObject::On(com::SqlCondition* condition, com::SqlRelation** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreJoinBuilder()->On(CoreConditionOf(condition)), com::IID_SqlRelation, result);
    });
}

}  // namespace kestrel::automation
