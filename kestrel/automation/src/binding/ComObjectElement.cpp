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
    return GuardedResult(result, [&] { *result = ToBstr(CoreAs<kestrel::SqlElement>()->ToSql()); });
}

HRESULT ComObject::And(com::SqlCondition* other, com::SqlCondition** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreAs<kestrel::SqlCondition>()->And(CoreOf<kestrel::SqlCondition>(other)),
                  com::IID_SqlCondition, result);
    });
}

HRESULT ComObject::Or(com::SqlCondition* other, com::SqlCondition** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreAs<kestrel::SqlCondition>()->Or(CoreOf<kestrel::SqlCondition>(other)),
                  com::IID_SqlCondition, result);
    });
}

HRESULT ComObject::On(com::SqlCondition* condition, com::SqlRelation** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreAs<kestrel::SqlJoinBuilder>()->On(CoreOf<kestrel::SqlCondition>(condition)),
                  com::IID_SqlRelation, result);
    });
}

}  // namespace kestrel::automation
