// SQLStaticWrites and the statements' own interfaces of the COM object (KestrelExtensions.idl):
// INSERT, UPDATE and DELETE over the core's operations. A member the statements share is one
// method, which calls the statement the object is.
#include "ComError.h"
#include "ComHandles.h"
#include "ComObject.h"
#include "ComText.h"
#include "ScriptArray.h"
#include "VariantArguments.h"
#include "VariantConversion.h"
#include "kestrel/entry/SQLStatic.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/ValueArray.h"
#include "kestrel/statements/SqlDelete.h"
#include "kestrel/statements/SqlInsert.h"
#include "kestrel/statements/SqlMerge.h"
#include "kestrel/statements/SqlUpdate.h"
#include "kestrel/util/Utils.h"

namespace kestrel::automation {
namespace {

template <class Core>
void SetDispatchResult(const Ref<Core>& object, IDispatch** result) {
    SetResult(object, IID_IDispatch, result);
}

ValueArray ItemsOf(SAFEARRAY** items) {
    return ArgumentsFromSafeArray(items == nullptr ? nullptr : *items);
}

// Batches' optional count of rows: omitted, Empty or Missing is as many as fit.
Value OptionalRows(const VARIANT& given) {
    const VARIANT& value = Direct(given);
    if (IsOmitted(value) || V_VT(&value) == VT_EMPTY) {
        return Value();
    }
    return ValueFromVariant(given);
}

// The statement the object is, by its kind, as the class the call names; TypeMismatchError
// for any other object.
template <class Statement>
Ref<Statement> StatementOf(const Ref<Object>& core) {
    if (!Is<Statement>(*core)) {
        throw TypeMismatchError();
    }
    return Ref<Statement>(&Cast<Statement>(*core));
}

}  // namespace

HRESULT ComObject::InsertInto(IDispatch* table, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(CoreOfClass<SQLStatic>()->InsertInto(CoreOf<kestrel::SqlRelation>(table)),
                          result);
    });
}

HRESULT ComObject::Update(IDispatch* table, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(CoreOfClass<SQLStatic>()->Update(CoreOf<kestrel::SqlRelation>(table)),
                          result);
    });
}

HRESULT ComObject::DeleteFrom(IDispatch* table, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(CoreOfClass<SQLStatic>()->DeleteFrom(CoreOf<kestrel::SqlRelation>(table)),
                          result);
    });
}

HRESULT ComObject::Inserted(BSTR column, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(CoreOfClass<SQLStatic>()->Inserted(BstrView(column)), result);
    });
}

HRESULT ComObject::Deleted(BSTR column, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(CoreOfClass<SQLStatic>()->Deleted(BstrView(column)), result);
    });
}

HRESULT ComObject::get_MergeAction(IDispatch** result) {
    return GuardedResult(
        result, [&] { SetDispatchResult(CoreOfClass<SQLStatic>()->MergeAction(), result); });
}

// A new array each time, of SqlInsert objects from 0.
HRESULT ComObject::Batches(IDispatch* insert, VARIANT rows, VARIANT* result) {
    if (result == nullptr) {
        return E_POINTER;
    }
    VariantInit(result);
    return Guarded([&] {
        const Ref<Object> given = CoreObjectOf(insert);
        if (!given) {
            throw ObjectNotSetError();
        }
        const std::vector<Ref<SqlInsert>> batches =
            CoreOfClass<SQLStatic>()->Batches(StatementOf<SqlInsert>(given), OptionalRows(rows));
        ValueVector elements;
        for (const Ref<SqlInsert>& batch : batches) {
            elements.emplace_back(batch);
        }
        VariantFromValue(Value(ValueArray(std::move(elements))), result);
    });
}

HRESULT ComObject::Set(IDispatch* column, VARIANT value, IDispatch** result) {
    return GuardedResult(result, [&] {
        auto field = CoreOf<kestrel::SqlField>(column);
        if (Is<SqlInsert>(*core_)) {
            SetDispatchResult(StatementOf<SqlInsert>(core_)->Set(field, ValueFromVariant(value)),
                              result);
        } else {
            SetDispatchResult(StatementOf<SqlUpdate>(core_)->Set(field, ValueFromVariant(value)),
                              result);
        }
    });
}

HRESULT ComObject::Columns(SAFEARRAY** columns, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(StatementOf<SqlInsert>(core_)->Columns(ItemsOf(columns)), result);
    });
}

HRESULT ComObject::Values(SAFEARRAY** values, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(StatementOf<SqlInsert>(core_)->Values(ItemsOf(values)), result);
    });
}

HRESULT ComObject::From(IDispatch* source, IDispatch** result) {
    return GuardedResult(result, [&] {
        auto relation = CoreOf<kestrel::SqlRelation>(source);
        if (Is<SqlInsert>(*core_)) {
            SetDispatchResult(StatementOf<SqlInsert>(core_)->From(relation), result);
        } else if (Is<SqlUpdate>(*core_)) {
            SetDispatchResult(StatementOf<SqlUpdate>(core_)->From(relation), result);
        } else {
            SetDispatchResult(StatementOf<SqlDelete>(core_)->From(relation), result);
        }
    });
}

HRESULT ComObject::Where(IDispatch* condition, IDispatch** result) {
    return GuardedResult(result, [&] {
        auto given = CoreOf<kestrel::SqlCondition>(condition);
        if (Is<SqlUpdate>(*core_)) {
            SetDispatchResult(StatementOf<SqlUpdate>(core_)->Where(given), result);
        } else {
            SetDispatchResult(StatementOf<SqlDelete>(core_)->Where(given), result);
        }
    });
}

HRESULT ComObject::Output(SAFEARRAY** items, IDispatch** result) {
    return GuardedResult(result, [&] {
        auto statement = StatementOf<WriteStatement>(core_);
        statement->AddOutput(Utils::ArgumentsOf(ItemsOf(items)));
        SetDispatchResult(statement, result);
    });
}

HRESULT ComObject::OutputInto(IDispatch* table, SAFEARRAY** items, IDispatch** result) {
    return GuardedResult(result, [&] {
        auto statement = StatementOf<WriteStatement>(core_);
        statement->AddOutputInto(CoreOf<kestrel::SqlRelation>(table),
                                 Utils::ArgumentsOf(ItemsOf(items)));
        SetDispatchResult(statement, result);
    });
}

HRESULT ComObject::Merge(IDispatch* table, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(CoreOfClass<SQLStatic>()->Merge(CoreOf<kestrel::SqlRelation>(table)),
                          result);
    });
}

HRESULT ComObject::Using(IDispatch* source, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(StatementOf<SqlMerge>(core_)->Using(CoreOf<kestrel::SqlRelation>(source)),
                          result);
    });
}

// The column names and each row may be a script's array (JScript's too).
HRESULT ComObject::UsingValues(BSTR alias, VARIANT columns, SAFEARRAY** rows, IDispatch** result) {
    return GuardedResult(result, [&] {
        const Value names = ArrayArgument(columns, u"UsingValues");
        ValueVector given = Utils::ArgumentsOf(ItemsOf(rows));
        ValueVector arrays;
        for (const Value& row : given) {
            VARIANT variant;
            VariantInit(&variant);
            VariantFromValue(row, &variant);
            arrays.push_back(ArrayArgument(variant, u"UsingValues"));
            VariantClear(&variant);
        }
        SetDispatchResult(
            StatementOf<SqlMerge>(core_)->UsingValues(BstrView(alias), names, std::move(arrays)),
            result);
    });
}

HRESULT ComObject::get_Source(IDispatch** result) {
    return GuardedResult(
        result, [&] { SetDispatchResult(StatementOf<SqlMerge>(core_)->Source(), result); });
}

HRESULT ComObject::On(IDispatch* condition, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(
            StatementOf<SqlMerge>(core_)->On(CoreOf<kestrel::SqlCondition>(condition)), result);
    });
}

HRESULT ComObject::WhenMatchedUpdate(IDispatch* column, VARIANT value, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(StatementOf<SqlMerge>(core_)->WhenMatchedUpdate(
                              CoreOf<kestrel::SqlField>(column), ValueFromVariant(value)),
                          result);
    });
}

HRESULT ComObject::WhenMatchedDelete(IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(StatementOf<SqlMerge>(core_)->WhenMatchedDelete(), result);
    });
}

HRESULT ComObject::WhenNotMatchedInsert(VARIANT columns, VARIANT values, IDispatch** result) {
    return GuardedResult(result, [&] {
        SetDispatchResult(StatementOf<SqlMerge>(core_)->WhenNotMatchedInsert(
                              ArrayArgument(columns, u"WhenNotMatchedInsert"),
                              ArrayArgument(values, u"WhenNotMatchedInsert")),
                          result);
    });
}

}  // namespace kestrel::automation
