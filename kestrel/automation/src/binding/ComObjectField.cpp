// SqlField of the COM object: aliasing and the comparisons.
#include "ComError.h"
#include "ComObject.h"
#include "ComText.h"
#include "VariantConversion.h"
#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlField.h"

namespace kestrel::automation {

// The shared body of the comparisons with one value; `comparison` says which core operation to
// run. Eq with a variant holding 5, for example, converts it to a Value, calls the field's Eq with
// it and hands back the condition.
HRESULT ComObject::Compare(Comparison comparison, const VARIANT& other,
                           com::SqlCondition** result) {
    return GuardedResult(result, [&] {
        auto field = CoreAs<kestrel::SqlField>();
        // The inner parentheses are required, because a call binds more tightly than `.*`. The
        // variant is converted inside the guard, so a value that cannot be converted ends as a
        // failed HRESULT.
        SetResult(((*field).*comparison)(ValueFromVariant(other)), com::IID_SqlCondition, result);
    });
}

HRESULT ComObject::CompareList(ListComparison comparison, SAFEARRAY** list,
                               com::SqlCondition** result) {
    return GuardedResult(result, [&] {
        auto field = CoreAs<kestrel::SqlField>();
        // A null `list` and a pointer to a null array are treated alike: both reach the conversion
        // as null.
        ValueArray arguments = ArgumentsFromSafeArray(list == nullptr ? nullptr : *list);
        SetResult(((*field).*comparison)(std::move(arguments)), com::IID_SqlCondition, result);
    });
}

// The class has a second As, for relations; the two overloads differ only in the type of the
// out-pointer.
HRESULT ComObject::As(BSTR alias, com::SqlField** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreAs<kestrel::SqlField>()->As(BstrView(alias)), com::IID_SqlField, result);
    });
}

HRESULT ComObject::Eq(VARIANT other, com::SqlCondition** result) {
    return Compare(&kestrel::SqlField::Eq, other, result);
}

HRESULT ComObject::NotEq(VARIANT other, com::SqlCondition** result) {
    return Compare(&kestrel::SqlField::NotEq, other, result);
}

HRESULT ComObject::Lt(VARIANT other, com::SqlCondition** result) {
    return Compare(&kestrel::SqlField::Lt, other, result);
}

HRESULT ComObject::Gt(VARIANT other, com::SqlCondition** result) {
    return Compare(&kestrel::SqlField::Gt, other, result);
}

HRESULT ComObject::Lte(VARIANT other, com::SqlCondition** result) {
    return Compare(&kestrel::SqlField::Lte, other, result);
}

HRESULT ComObject::Gte(VARIANT other, com::SqlCondition** result) {
    return Compare(&kestrel::SqlField::Gte, other, result);
}

HRESULT ComObject::Like(VARIANT other, com::SqlCondition** result) {
    return Compare(&kestrel::SqlField::Like, other, result);
}

HRESULT ComObject::NotLike(VARIANT other, com::SqlCondition** result) {
    return Compare(&kestrel::SqlField::NotLike, other, result);
}

// The list travels as one argument: 1, 2 and 3 reach the core's In in a single ValueArray, not as
// three comparisons.
HRESULT ComObject::In(SAFEARRAY** list, com::SqlCondition** result) {
    return CompareList(&kestrel::SqlField::In, list, result);
}

// Runs the core's own NotIn rather than negating the result of In.
HRESULT ComObject::NotIn(SAFEARRAY** list, com::SqlCondition** result) {
    return CompareList(&kestrel::SqlField::NotIn, list, result);
}

}  // namespace kestrel::automation
