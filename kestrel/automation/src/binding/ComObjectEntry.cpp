// _SQLStatic and _Singletons of the COM object: the entry operations.
#include "ApartmentEnd.h"
#include "ComError.h"
#include "ComObject.h"
#include "ComText.h"
#include "VariantConversion.h"
#include "kestrel/entry/SQLStatic.h"
#include "kestrel/entry/Singletons.h"
#include "kestrel/model/Errors.h"

namespace kestrel::automation {
namespace {

// The entry object the operation belongs to.
template <class Entry>
Ref<Entry> EntryObject(const Ref<Object>& core) {
    if (!Is<Entry>(*core)) {
        throw TypeMismatchError();
    }
    return Ref<Entry>(&Cast<Entry>(*core));
}

Value ArgumentsOf(const VARIANT* arguments) {
    return arguments == nullptr ? Value::Empty() : ValueFromVariant(*arguments);
}

}  // namespace

HRESULT ComObject::Table(BSTR name, com::SqlRelation** result) {
    return GuardedResult(result, [&] {
        SetResult(EntryObject<SQLStatic>(core_)->Table(BstrView(name)), com::IID_SqlRelation,
                  result);
    });
}

HRESULT ComObject::Stringify(com::SqlElement* element, BSTR* result) {
    return GuardedResult(result, [&] {
        *result =
            ToBstr(EntryObject<SQLStatic>(core_)->Stringify(CoreOf<kestrel::SqlElement>(element)));
    });
}

HRESULT ComObject::Func(BSTR name, VARIANT* arguments, VARIANT_BOOL distinct,
                        com::SqlField** result) {
    return GuardedResult(result, [&] {
        auto entry = EntryObject<SQLStatic>(core_);
        SetResult(entry->Func(BstrView(name), ArgumentsOf(arguments), distinct != VARIANT_FALSE),
                  com::IID_SqlField, result);
    });
}

HRESULT ComObject::Concat(VARIANT* arguments, VARIANT_BOOL distinct, com::SqlField** result) {
    return GuardedResult(result, [&] {
        auto entry = EntryObject<SQLStatic>(core_);
        SetResult(entry->Concat(ArgumentsOf(arguments), distinct != VARIANT_FALSE),
                  com::IID_SqlField, result);
    });
}

HRESULT ComObject::get_SQL(com::_SQLStatic** result) {
    return GuardedResult(result, [&] {
        auto application = EntryObject<Singletons>(core_);
        EndSqlWithApartment();
        SetResult(application->SQL(), com::IID__SQLStatic, result);
    });
}

}  // namespace kestrel::automation
