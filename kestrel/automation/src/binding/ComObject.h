#pragma once

#include <windows.h>

#include <oaidl.h>

#include <atomic>

#include "EarlyBound.h"
#include "IdentityMap.h"
#include "KestrelInterfaces.h"
#include "TypeDescriptions.h"
#include "kestrel/model/Cast.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/Object.h"
#include "kestrel/model/Ref.h"
#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/SqlRelation.h"

namespace kestrel::automation {

// The COM object of one core object of the library. It implements the vtables of every
// interface a class of the library may answer; QueryInterface admits only those that the
// object's class lists in the type library, and late binding sees the operations of all of
// them. The core object points back to it (automation_peer) while it lives, so one core object
// is always one COM object. Every method checks its out-pointer and lets no C++ exception out.
// COM objects are only ever deleted by their own Release, never through an interface pointer,
// so the interfaces' non-virtual destructors are harmless here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class ComObject final : public com::SqlElement,
                        public com::SqlCondition,
                        public com::SqlField,
                        public com::SqlRelation,
                        public com::SqlJoinBuilder,
                        public com::_SQLStatic,
                        public com::_Singletons,
                        public com::SqlFieldVocabulary,
                        public com::SqlRelationVocabulary,
                        public com::SQLStaticVocabulary,
                        public com::SQLStaticSafeStatements,
                        public com::_SqlStatement,
                        public com::SqlFieldQueryValues,
                        public com::SQLStaticQueryValues,
                        public com::SqlFieldExpressions,
                        public com::SQLStaticExpressions,
                        public com::_SqlCase,
                        public com::SQLStaticWrites,
                        public com::_SqlInsert,
                        public com::_SqlUpdate,
                        public com::_SqlDelete,
                        public com::_SqlMerge,
                        public com::SqlRelationAnalytics,
                        public com::SqlFieldAnalytics,
                        public com::SQLStaticAnalytics,
                        public com::_SqlWindow,
                        public ::ISupportErrorInfo {
  public:
    ComObject(Ref<Object> core, const ClassDescription* described);
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    // The IUnknown that is this object's identity (already AddRef'ed by the constructor's
    // caller's reference).
    IUnknown* Identity() { return static_cast<com::SqlElement*>(this); }

    // The COM object whose identity (its IUnknown) `identity` is, or null when it is not one of
    // ours. Decided by the object's own vtable, which a client's object cannot have, whatever
    // interfaces it claims to answer.
    static ComObject* FromIdentity(IUnknown* identity) noexcept;

    const Ref<Object>& Core() const { return core_; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argumentError) override;

    // ISupportErrorInfo
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;

    // SqlElement
    HRESULT STDMETHODCALLTYPE ToSql(BSTR* result) override;

    // SqlCondition
    HRESULT STDMETHODCALLTYPE And(com::SqlCondition* other, com::SqlCondition** result) override;
    HRESULT STDMETHODCALLTYPE Or(com::SqlCondition* other, com::SqlCondition** result) override;

    // SqlField
    HRESULT STDMETHODCALLTYPE As(BSTR alias, com::SqlField** result) override;
    HRESULT STDMETHODCALLTYPE Eq(VARIANT other, com::SqlCondition** result) override;
    HRESULT STDMETHODCALLTYPE NotEq(VARIANT other, com::SqlCondition** result) override;
    HRESULT STDMETHODCALLTYPE Lt(VARIANT other, com::SqlCondition** result) override;
    HRESULT STDMETHODCALLTYPE Gt(VARIANT other, com::SqlCondition** result) override;
    HRESULT STDMETHODCALLTYPE Lte(VARIANT other, com::SqlCondition** result) override;
    HRESULT STDMETHODCALLTYPE Gte(VARIANT other, com::SqlCondition** result) override;
    HRESULT STDMETHODCALLTYPE Like(VARIANT other, com::SqlCondition** result) override;
    HRESULT STDMETHODCALLTYPE NotLike(VARIANT other, com::SqlCondition** result) override;
    HRESULT STDMETHODCALLTYPE In(SAFEARRAY** list, com::SqlCondition** result) override;
    HRESULT STDMETHODCALLTYPE NotIn(SAFEARRAY** list, com::SqlCondition** result) override;

    // SqlRelation
    HRESULT STDMETHODCALLTYPE Where(com::SqlCondition* condition,
                                    com::SqlRelation** result) override;
    HRESULT STDMETHODCALLTYPE Select(SAFEARRAY** fields, com::SqlRelation** result) override;
    HRESULT STDMETHODCALLTYPE Join(com::SqlRelation* right, com::SqlJoinTypes* joinType,
                                   com::SqlJoinBuilder** result) override;
    HRESULT STDMETHODCALLTYPE get_Alias(BSTR* result) override;
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* result) override;
    HRESULT STDMETHODCALLTYPE Field(BSTR name, com::SqlField** result) override;
    HRESULT STDMETHODCALLTYPE As(BSTR alias, com::SqlRelation** result) override;
    HRESULT STDMETHODCALLTYPE Union(com::SqlRelation* other, com::SqlRelation** result) override;
    HRESULT STDMETHODCALLTYPE UnionAll(com::SqlRelation* other, com::SqlRelation** result) override;

    // SqlJoinBuilder
    HRESULT STDMETHODCALLTYPE On(com::SqlCondition* condition, com::SqlRelation** result) override;

    // _SQLStatic
    HRESULT STDMETHODCALLTYPE Table(BSTR name, com::SqlRelation** result) override;
    HRESULT STDMETHODCALLTYPE Stringify(com::SqlElement* element, BSTR* result) override;
    HRESULT STDMETHODCALLTYPE Func(BSTR name, VARIANT* arguments, VARIANT_BOOL distinct,
                                   com::SqlField** result) override;
    HRESULT STDMETHODCALLTYPE Concat(VARIANT* arguments, VARIANT_BOOL distinct,
                                     com::SqlField** result) override;

    // _Singletons
    HRESULT STDMETHODCALLTYPE get_SQL(com::_SQLStatic** result) override;

    // The extension library (KestrelExtensions.idl), in ComObjectVocabulary.cpp.
    // SqlFieldVocabulary
    HRESULT STDMETHODCALLTYPE get_Asc(IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE get_Desc(IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Between(VARIANT low, VARIANT high, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE NotBetween(VARIANT low, VARIANT high, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE InArray(VARIANT values, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE NotInArray(VARIANT values, IDispatch** result) override;
    // SqlRelationVocabulary
    HRESULT STDMETHODCALLTYPE OrderBy(SAFEARRAY** items, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE GroupBy(SAFEARRAY** items, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Having(IDispatch* condition, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE get_Distinct(IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Top(VARIANT count, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Offset(VARIANT skip, VARIANT fetch, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE RightJoin(IDispatch* right, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE FullJoin(IDispatch* right, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE CrossJoin(IDispatch* right, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Intersect(IDispatch* other, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Except(IDispatch* other, IDispatch** result) override;
    // SQLStaticVocabulary
    HRESULT STDMETHODCALLTYPE Exists(IDispatch* query, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Not(IDispatch* condition, IDispatch** result) override;
    // SQLStaticSafeStatements and _SqlStatement, in ComObjectStatements.cpp.
    HRESULT STDMETHODCALLTYPE Compile(IDispatch* element, VARIANT style,
                                      IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Unicode(BSTR text, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE QuoteName(BSTR name, BSTR* result) override;
    HRESULT STDMETHODCALLTYPE get_Text(BSTR* result) override;
    HRESULT STDMETHODCALLTYPE get_Values(VARIANT* result) override;
    HRESULT STDMETHODCALLTYPE get_Count(LONG* result) override;
    // SqlFieldQueryValues and SQLStaticQueryValues, in ComObjectQueryValues.cpp.
    HRESULT STDMETHODCALLTYPE InQuery(IDispatch* query, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE NotInQuery(IDispatch* query, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE get_Star(IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE DatePart(BSTR name, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Subquery(IDispatch* query, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Select(SAFEARRAY** items, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Raw(BSTR text, VARIANT values, IDispatch** result) override;
    // SqlFieldExpressions, SQLStaticExpressions and _SqlCase, in ComObjectExpressions.cpp.
    HRESULT STDMETHODCALLTYPE Plus(VARIANT other, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Minus(VARIANT other, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Times(VARIANT other, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE DividedBy(VARIANT other, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Modulo(VARIANT other, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Collate(BSTR collation, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Case(VARIANT input, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Cast(VARIANT expression, BSTR dataType, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Convert(BSTR dataType, VARIANT expression, VARIANT style,
                                      IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE When(VARIANT test, VARIANT result, IDispatch** made) override;
    HRESULT STDMETHODCALLTYPE Else(VARIANT result, IDispatch** made) override;
    // SQLStaticWrites, _SqlInsert, _SqlUpdate and _SqlDelete, in ComObjectWrites.cpp. A member
    // the statements share (ToSql, Set, Where, From, Output, OutputInto) is one method for all.
    HRESULT STDMETHODCALLTYPE InsertInto(IDispatch* table, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Update(IDispatch* table, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE DeleteFrom(IDispatch* table, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Inserted(BSTR column, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Deleted(BSTR column, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE get_MergeAction(IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Batches(IDispatch* insert, VARIANT rows, VARIANT* result) override;
    HRESULT STDMETHODCALLTYPE Set(IDispatch* column, VARIANT value, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Columns(SAFEARRAY** columns, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Values(SAFEARRAY** values, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE From(IDispatch* source, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Where(IDispatch* condition, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Output(SAFEARRAY** items, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE OutputInto(IDispatch* table, SAFEARRAY** items,
                                         IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Merge(IDispatch* table, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Using(IDispatch* source, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE UsingValues(BSTR alias, VARIANT columns, SAFEARRAY** rows,
                                          IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE get_Source(IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE On(IDispatch* condition, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE WhenMatchedUpdate(IDispatch* column, VARIANT value,
                                                IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE WhenMatchedDelete(IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE WhenNotMatchedInsert(VARIANT columns, VARIANT values,
                                                   IDispatch** result) override;
    // SqlRelationAnalytics, in ComObjectAnalytics.cpp.
    HRESULT STDMETHODCALLTYPE get_Percent(IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE get_WithTies(IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE CrossApply(IDispatch* right, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE OuterApply(IDispatch* right, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Define(IDispatch* definition, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE MaxRecursion(VARIANT levels, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE With(BSTR name, VARIANT definition, IDispatch** result) override;
    // SqlFieldAnalytics, SQLStaticAnalytics and _SqlWindow, in ComObjectWindows.cpp.
    HRESULT STDMETHODCALLTYPE Over(IDispatch* window, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE get_Window(IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE get_UnboundedPreceding(IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE get_CurrentRow(IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE get_UnboundedFollowing(IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Preceding(VARIANT rows, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE Following(VARIANT rows, IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE PartitionBy(SAFEARRAY** items, com::_SqlWindow** result) override;
    HRESULT STDMETHODCALLTYPE OrderBy(SAFEARRAY** items, com::_SqlWindow** result) override;
    HRESULT STDMETHODCALLTYPE Rows(IDispatch* start, VARIANT end,
                                   com::_SqlWindow** result) override;
    HRESULT STDMETHODCALLTYPE Range(IDispatch* start, VARIANT end,
                                    com::_SqlWindow** result) override;

  private:
    ~ComObject();

    // This object as each interface of the library, for a late-bound call.
    EarlyBound Interfaces() noexcept;

    using Arithmetic = Ref<kestrel::SqlField> (kestrel::SqlField::*)(Value);
    HRESULT Calculate(Arithmetic operation, const VARIANT& other, IDispatch** result);
    using Comparison = Ref<kestrel::SqlCondition> (kestrel::SqlField::*)(Value);
    using ListComparison = Ref<kestrel::SqlCondition> (kestrel::SqlField::*)(ValueArray);
    HRESULT Compare(Comparison comparison, const VARIANT& other, com::SqlCondition** result);
    HRESULT CompareList(ListComparison comparison, SAFEARRAY** list, com::SqlCondition** result);

    // The core object as the interface an operation needs; TypeMismatchError when it is not.
    template <class Core>
    Ref<Core> CoreAs() const {
        Ref<Core> typed = kestrel::As<Core>(core_);
        if (!typed) {
            throw TypeMismatchError();
        }
        return typed;
    }

    // The core object as the class Core (an entry object, a statement); TypeMismatchError when
    // it is another.
    template <class Core>
    Ref<Core> CoreOfClass() const {
        if (!Is<Core>(*core_)) {
            throw TypeMismatchError();
        }
        return Ref<Core>(&kestrel::Cast<Core>(*core_));
    }

    std::atomic<ULONG> references_{1};
    Ref<Object> core_;
    const ClassDescription* class_;
};
#pragma GCC diagnostic pop

// Hands a core object to a client as the COM interface `iid` of its COM object.
template <class Core, class Interface>
void SetResult(const Ref<Core>& object, REFIID iid, Interface** result) {
    *result = nullptr;
    if (FAILED(QueryComInterface(object.get(), iid, reinterpret_cast<void**>(result)))) {
        throw TypeMismatchError();
    }
}

}  // namespace kestrel::automation
