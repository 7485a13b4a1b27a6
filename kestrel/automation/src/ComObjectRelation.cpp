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

HRESULT ComObject::Where(::SqlCondition* condition, ::SqlRelation** result) {
    // The argument is converted inside the lambda, so an error there takes the same way out as one
    // from the core operation.
    return GuardedResult(result, [&] {
        SetResult(CoreRelation()->Where(CoreConditionOf(condition)), IID_SqlRelation, result);
    });
}

HRESULT ComObject::Select(SAFEARRAY** fields, ::SqlRelation** result) {
    return GuardedResult(result, [&] {
        // The relation is fetched before the array is read, so a failure to get it comes ahead of
        // any error in the arguments.
        auto relation = CoreRelation();
        // The array arrives by address; a null address is treated like a null array.
        ValueArray arguments = ArgumentsFromSafeArray(fields == nullptr ? nullptr : *fields);
        SetResult(relation->Select(std::move(arguments)), IID_SqlRelation, result);
    });
}

HRESULT ComObject::Join(::SqlRelation* right, ::SqlJoinTypes* joinType, ::SqlJoinBuilder** result) {
    return GuardedResult(result, [&] {
        // A null pointer means the caller gave no join type, and the join is then an inner one.
        // Any other value passes on as its number.
        std::int32_t type = joinType == nullptr ? std::int32_t{kestrel::InnerJoin}
                                                : static_cast<std::int32_t>(*joinType);
        SetResult(CoreRelation()->Join(CoreRelationOf(right), type), IID_SqlJoinBuilder, result);
    });
}

HRESULT ComObject::get_Alias(BSTR* result) {
    // The caller receives a newly made BSTR and has to free it.
    return GuardedResult(result, [&] { *result = ToBstr(CoreRelation()->Alias()); });
}

HRESULT ComObject::get_Name(BSTR* result) {
    return GuardedResult(result, [&] { *result = ToBstr(CoreRelation()->Name()); });
}

HRESULT ComObject::Field(BSTR name, ::SqlField** result) {
    // The name is copied into the core's text type, so the caller keeps its BSTR.
    return GuardedResult(
        result, [&] { SetResult(CoreRelation()->Field(FromBstr(name)), IID_SqlField, result); });
}

HRESULT ComObject::As(BSTR alias, ::SqlRelation** result) {
    return GuardedResult(
        result, [&] { SetResult(CoreRelation()->As(FromBstr(alias)), IID_SqlRelation, result); });
}

HRESULT ComObject::Union(::SqlRelation* other, ::SqlRelation** result) {
    return GuardedResult(result, [&] {
        // The other relation is converted back to its core form first, so the core never sees the
        // COM pointer.
        SetResult(CoreRelation()->Union(CoreRelationOf(other)), IID_SqlRelation, result);
    });
}

HRESULT ComObject::UnionAll(::SqlRelation* other, ::SqlRelation** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreRelation()->UnionAll(CoreRelationOf(other)), IID_SqlRelation, result);
    });
}

}  // namespace kestrel::automation
