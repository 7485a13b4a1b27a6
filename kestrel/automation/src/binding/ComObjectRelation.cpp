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
        SetResult(CoreAs<kestrel::SqlRelation>()->Where(CoreOf<kestrel::SqlCondition>(condition)),
                  com::IID_SqlRelation, result);
    });
}

HRESULT ComObject::Select(SAFEARRAY** fields, com::SqlRelation** result) {
    return GuardedResult(result, [&] {
        auto relation = CoreAs<kestrel::SqlRelation>();
        ValueArray arguments = ArgumentsFromSafeArray(fields == nullptr ? nullptr : *fields);
        SetResult(relation->Select(std::move(arguments)), com::IID_SqlRelation, result);
    });
}

HRESULT ComObject::Join(com::SqlRelation* right, com::SqlJoinTypes* joinType,
                        com::SqlJoinBuilder** result) {
    return GuardedResult(result, [&] {
        std::int32_t type = joinType == nullptr ? std::int32_t{kestrel::InnerJoin}
                                                : static_cast<std::int32_t>(*joinType);
        SetResult(CoreAs<kestrel::SqlRelation>()->Join(CoreOf<kestrel::SqlRelation>(right), type),
                  com::IID_SqlJoinBuilder, result);
    });
}

HRESULT ComObject::get_Alias(BSTR* result) {
    return GuardedResult(result,
                         [&] { *result = ToBstr(CoreAs<kestrel::SqlRelation>()->Alias()); });
}

HRESULT ComObject::get_Name(BSTR* result) {
    return GuardedResult(result, [&] { *result = ToBstr(CoreAs<kestrel::SqlRelation>()->Name()); });
}

HRESULT ComObject::Field(BSTR name, com::SqlField** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreAs<kestrel::SqlRelation>()->Field(BstrView(name)), com::IID_SqlField, result);
    });
}

HRESULT ComObject::As(BSTR alias, com::SqlRelation** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreAs<kestrel::SqlRelation>()->As(BstrView(alias)), com::IID_SqlRelation,
                  result);
    });
}

HRESULT ComObject::Union(com::SqlRelation* other, com::SqlRelation** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreAs<kestrel::SqlRelation>()->Union(CoreOf<kestrel::SqlRelation>(other)),
                  com::IID_SqlRelation, result);
    });
}

HRESULT ComObject::UnionAll(com::SqlRelation* other, com::SqlRelation** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreAs<kestrel::SqlRelation>()->UnionAll(CoreOf<kestrel::SqlRelation>(other)),
                  com::IID_SqlRelation, result);
    });
}

}  // namespace kestrel::automation
