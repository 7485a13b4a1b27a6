// SqlFieldExpressions, SQLStaticExpressions and _SqlCase of the COM object
// (KestrelExtensions.idl): arithmetic, COLLATE, CASE, CAST and CONVERT over the core's
// operations. Arguments are values or any object of ours (or a client's element); results are
// IDispatch, handed out as their identity.
#include "ComError.h"
#include "ComObject.h"
#include "ComText.h"
#include "VariantArguments.h"
#include "VariantConversion.h"
#include "kestrel/entry/SQLStatic.h"
#include "kestrel/model/SqlCase.h"
#include "kestrel/model/SqlField.h"

namespace kestrel::automation {
namespace {

// An optional argument: omitted (or Missing) is none, Empty.
Value OptionalArgument(const VARIANT& given) {
    if (!WellFormedArgument(given)) {
        throw InvalidArgumentError();
    }
    if (IsOmitted(Direct(given))) {
        return Value();
    }
    return ValueFromVariant(given);
}

}  // namespace

HRESULT ComObject::Calculate(Arithmetic operation, const VARIANT& other, IDispatch** result) {
    return GuardedResult(result, [&] {
        auto field = CoreAs<kestrel::SqlField>();
        SetResult((field.get()->*operation)(ValueFromVariant(other)), IID_IDispatch, result);
    });
}

HRESULT ComObject::Plus(VARIANT other, IDispatch** result) {
    return Calculate(&kestrel::SqlField::Plus, other, result);
}

HRESULT ComObject::Minus(VARIANT other, IDispatch** result) {
    return Calculate(&kestrel::SqlField::Minus, other, result);
}

HRESULT ComObject::Times(VARIANT other, IDispatch** result) {
    return Calculate(&kestrel::SqlField::Times, other, result);
}

HRESULT ComObject::DividedBy(VARIANT other, IDispatch** result) {
    return Calculate(&kestrel::SqlField::DividedBy, other, result);
}

HRESULT ComObject::Modulo(VARIANT other, IDispatch** result) {
    return Calculate(&kestrel::SqlField::Modulo, other, result);
}

HRESULT ComObject::Collate(BSTR collation, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreAs<kestrel::SqlField>()->Collate(BstrView(collation)), IID_IDispatch, result);
    });
}

HRESULT ComObject::Case(VARIANT input, IDispatch** result) {
    return GuardedResult(result, [&] {
        auto entry = CoreOfClass<SQLStatic>();
        if (!WellFormedArgument(input)) {
            throw InvalidArgumentError();
        }
        // Without an input a searched CASE, with one a simple CASE over it.
        if (IsOmitted(Direct(input))) {
            SetResult(entry->Case(), IID_IDispatch, result);
        } else {
            SetResult(entry->Case(ValueFromVariant(input)), IID_IDispatch, result);
        }
    });
}

HRESULT ComObject::Cast(VARIANT expression, BSTR dataType, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreOfClass<SQLStatic>()->Cast(ValueFromVariant(expression), BstrView(dataType)),
                  IID_IDispatch, result);
    });
}

HRESULT ComObject::Convert(BSTR dataType, VARIANT expression, VARIANT style, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetResult(CoreOfClass<SQLStatic>()->Convert(
                      BstrView(dataType), ValueFromVariant(expression), OptionalArgument(style)),
                  IID_IDispatch, result);
    });
}

HRESULT ComObject::When(VARIANT test, VARIANT result, IDispatch** made) {
    return GuardedResult(made, [&] {
        SetResult(
            CoreOfClass<kestrel::SqlCase>()->When(ValueFromVariant(test), ValueFromVariant(result)),
            IID_IDispatch, made);
    });
}

HRESULT ComObject::Else(VARIANT result, IDispatch** made) {
    return GuardedResult(made, [&] {
        SetResult(CoreOfClass<kestrel::SqlCase>()->Else(ValueFromVariant(result)), IID_IDispatch,
                  made);
    });
}

}  // namespace kestrel::automation
