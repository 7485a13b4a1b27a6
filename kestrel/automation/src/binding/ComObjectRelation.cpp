// SqlRelation of the COM object.
#include "ComError.h"
#include "ComObject.h"
#include "ComText.h"
#include "VariantConversion.h"
#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/SqlJoinBuilder.h"
#include "kestrel/model/SqlRelation.h"

namespace kestrel::automation {

HRESULT ComObject::Where(com::SqlCondition* condition, com::SqlRelation** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreRelation()->Where(CoreConditionOf(condition)), com::IID_SqlRelation, result);
    });
}

HRESULT ComObject::Select(SAFEARRAY** fields, com::SqlRelation** result) {
    return GuardedResult(result, [&] {
        auto relation = CoreRelation();
        ValueArray arguments = ArgumentsFromSafeArray(fields == nullptr ? nullptr : *fields);
        SetResult(relation->Select(std::move(arguments)), com::IID_SqlRelation, result);
    });
}

HRESULT ComObject::Join(com::SqlRelation* right, com::SqlJoinTypes* joinType,
                        com::SqlJoinBuilder** result) {
    return GuardedResult(result, [&] {
        std::int32_t type = joinType == nullptr ? std::int32_t{kestrel::InnerJoin}
                                                : static_cast<std::int32_t>(*joinType);
        SetResult(CoreRelation()->Join(CoreRelationOf(right), type), com::IID_SqlJoinBuilder,
                  result);
    });
}

HRESULT ComObject::get_Alias(BSTR* result) {
    return GuardedResult(result, [&] { *result = ToBstr(CoreRelation()->Alias()); });
}

HRESULT ComObject::get_Name(BSTR* result) {
    return GuardedResult(result, [&] { *result = ToBstr(CoreRelation()->Name()); });
}

HRESULT ComObject::Field(BSTR name, com::SqlField** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreRelation()->Field(FromBstr(name)), com::IID_SqlField, result);
    });
}

HRESULT ComObject::As(BSTR alias, com::SqlRelation** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreRelation()->As(FromBstr(alias)), com::IID_SqlRelation, result);
    });
}

HRESULT ComObject::Union(com::SqlRelation* other, com::SqlRelation** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreRelation()->Union(CoreRelationOf(other)), com::IID_SqlRelation, result);
    });
}

HRESULT ComObject::UnionAll(com::SqlRelation* other, com::SqlRelation** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreRelation()->UnionAll(CoreRelationOf(other)), com::IID_SqlRelation, result);
    });
}

}  // namespace kestrel::automation
