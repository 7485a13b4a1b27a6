// The late-bound face of every operation: a call's VARIANT arguments converted to exactly what the
// operation's early-bound method takes, found by interface and slot and called through that
// interface, so that both kinds of client run the same method. Nothing here allocates unless an
// argument must change its type or the operation takes a variable argument list.
#include "Operations.h"

#include <tuple>
#include <utility>

#include "ComError.h"
#include "ComHandles.h"
#include "KestrelInterfaces.h"
#include "VariantArguments.h"
#include "kestrel/model/Errors.h"

namespace kestrel::automation {
namespace {

// One argument, converted for a parameter of C++ type T; the primary template is for the
// library's interfaces.
template <class T>
class Converted;

template <class Interface>
class Converted<Interface*> {
  public:
    void From(const CallArguments& arguments, const ParameterDescription& parameter,
              std::size_t index) {
        IUnknown* given = ObjectArgument(*arguments.declared[index]);
        if (given != nullptr &&
            FAILED(given->QueryInterface(parameter.interfaceId, held_.PutVoid()))) {
            throw TypeMismatchError();
        }
    }
    Interface* Get() const { return held_.Get(); }

  private:
    ComPtr<Interface> held_;
};

template <>
class Converted<BSTR> {
  public:
    void From(const CallArguments& arguments, const ParameterDescription&, std::size_t index) {
        const VARIANT& given = Direct(*arguments.declared[index]);
        if (V_VT(&given) == VT_BSTR) {
            text_ = V_BSTR(&given);
        } else if (V_VT(&given) == (VT_BSTR | VT_BYREF)) {
            text_ = *V_BSTRREF(&given);
        } else {
            text_ = V_BSTR(CoerceArgument(given, VT_BSTR, coerced_.Get()));
        }
    }
    BSTR Get() const { return text_; }

  private:
    BSTR text_ = nullptr;
    ScopedVariant coerced_;
};

template <>
class Converted<VARIANT_BOOL> {
  public:
    void From(const CallArguments& arguments, const ParameterDescription& parameter,
              std::size_t index) {
        const VARIANT* given = arguments.declared[index];
        if (given == nullptr) {
            flag_ = parameter.defaultValue != 0 ? VARIANT_TRUE : VARIANT_FALSE;
            return;
        }
        ScopedVariant coerced;
        flag_ = V_BOOL(CoerceArgument(Direct(*given), VT_BOOL, coerced.Get()));
    }
    VARIANT_BOOL Get() const { return flag_; }

  private:
    VARIANT_BOOL flag_ = VARIANT_FALSE;
};

template <>
class Converted<com::SqlJoinTypes*> {
  public:
    void From(const CallArguments& arguments, const ParameterDescription& parameter,
              std::size_t index) {
        const VARIANT* given = arguments.declared[index];
        if (given == nullptr) {
            value_ = static_cast<com::SqlJoinTypes>(parameter.defaultValue);
            return;
        }
        ScopedVariant coerced;
        value_ = static_cast<com::SqlJoinTypes>(
            V_I4(CoerceArgument(Direct(*given), VT_I4, coerced.Get())));
    }
    com::SqlJoinTypes* Get() { return &value_; }

  private:
    com::SqlJoinTypes value_ = com::InnerJoin;
};

// A Value parameter reads the argument where it is; the method looks through references.
template <>
class Converted<VARIANT> {
  public:
    void From(const CallArguments& arguments, const ParameterDescription&, std::size_t index) {
        const VARIANT* given = arguments.declared[index];
        value_ = given != nullptr ? *given : Omitted();
    }
    VARIANT Get() const { return value_; }

  private:
    VARIANT value_{};
};

template <>
class Converted<VARIANT*> {
  public:
    void From(const CallArguments& arguments, const ParameterDescription&, std::size_t index) {
        const VARIANT* given = arguments.declared[index];
        value_ = given != nullptr ? *given : Omitted();
    }
    VARIANT* Get() { return &value_; }

  private:
    VARIANT value_{};
};

// The trailing arguments, each looked through, in call order, as one array from 0.
template <>
class Converted<SAFEARRAY**> {
  public:
    Converted() = default;
    Converted(const Converted&) = delete;
    Converted& operator=(const Converted&) = delete;
    ~Converted() {
        if (array_ != nullptr) {
            SafeArrayDestroy(array_);
        }
    }
    void From(const CallArguments& arguments, const ParameterDescription&, std::size_t) {
        array_ = PackArguments(arguments.varArgs, arguments.varArgCount);
    }
    SAFEARRAY** Get() { return &array_; }

  private:
    SAFEARRAY* array_ = nullptr;
};

// Where an operation's result goes: into the caller's VARIANT, or released when the caller
// asked for none.
template <class Result>
class ResultSlot;

template <>
class ResultSlot<BSTR*> {
  public:
    BSTR* Get() { return text_.Put(); }
    void Deliver(VARIANT* result) {
        if (result != nullptr) {
            V_VT(result) = VT_BSTR;
            V_BSTR(result) = text_.Detach();
        }
    }

  private:
    Bstr text_;
};

template <>
class ResultSlot<VARIANT*> {
  public:
    VARIANT* Get() { return value_.Get(); }
    void Deliver(VARIANT* result) {
        if (result != nullptr) {
            *result = *value_.Get();
            V_VT(value_.Get()) = VT_EMPTY;
        }
    }

  private:
    ScopedVariant value_;
};

template <>
class ResultSlot<LONG*> {
  public:
    LONG* Get() { return &number_; }
    void Deliver(VARIANT* result) {
        if (result != nullptr) {
            V_VT(result) = VT_I4;
            V_I4(result) = number_;
        }
    }

  private:
    LONG number_ = 0;
};

template <class Interface>
class ResultSlot<Interface**> {
  public:
    Interface** Get() { return object_.Put(); }
    void Deliver(VARIANT* result) {
        if (result != nullptr) {
            // Every interface of the library is dual, so the pointer is a dispatch pointer.
            V_VT(result) = VT_DISPATCH;
            V_DISPATCH(result) = static_cast<IDispatch*>(object_.Detach());
        }
    }

  private:
    ComPtr<Interface> object_;
};

template <auto Method>
struct OperationOf;

template <class Interface, class... Parameters,
          HRESULT (STDMETHODCALLTYPE Interface::*Method)(Parameters...)>
struct OperationOf<Method> {
    static constexpr std::size_t kArguments = sizeof...(Parameters) - 1;
    using Signature = std::tuple<Parameters...>;
    using Result = std::tuple_element_t<kArguments, Signature>;

    static HRESULT Run(const EarlyBound& self, const MemberDescription& member,
                       const CallArguments& arguments, VARIANT* result) {
        return Call(*std::get<Interface*>(self), member, arguments, result,
                    std::make_index_sequence<kArguments>{});
    }

    template <std::size_t... Index>
    static HRESULT Call(Interface& self, const MemberDescription& member,
                        const CallArguments& arguments, VARIANT* result,
                        std::index_sequence<Index...>) {
        std::tuple<Converted<std::tuple_element_t<Index, Signature>>...> converted;
        HRESULT hr = Guarded([&] {
            (std::get<Index>(converted).From(arguments, member.parameters[Index], Index), ...);
        });
        if (FAILED(hr)) {
            return hr;
        }
        ResultSlot<Result> slot;
        hr = (self.*Method)(std::get<Index>(converted).Get()..., slot.Get());
        if (SUCCEEDED(hr)) {
            slot.Deliver(result);
        }
        return hr;
    }
};

template <auto Method>
constexpr Operation kOperation = &OperationOf<Method>::Run;

// The most operations one interface has.
constexpr std::size_t kMaxSlots = 16;

struct InterfaceOperations {
    const IID* interfaceId;
    std::size_t count;
    Operation slots[kMaxSlots];
};

// Each interface's operations in slot order, as the interface definitions declare them.
const InterfaceOperations kInterfaces[] = {
    {&com::IID_SqlElement, 1, {kOperation<&com::SqlElement::ToSql>}},
    {&com::IID_SqlCondition,
     2,
     {kOperation<&com::SqlCondition::And>, kOperation<&com::SqlCondition::Or>}},
    {&com::IID_SqlField,
     11,
     {kOperation<&com::SqlField::As>, kOperation<&com::SqlField::Eq>,
      kOperation<&com::SqlField::NotEq>, kOperation<&com::SqlField::Lt>,
      kOperation<&com::SqlField::Gt>, kOperation<&com::SqlField::Lte>,
      kOperation<&com::SqlField::Gte>, kOperation<&com::SqlField::Like>,
      kOperation<&com::SqlField::NotLike>, kOperation<&com::SqlField::In>,
      kOperation<&com::SqlField::NotIn>}},
    {&com::IID_SqlRelation,
     9,
     {kOperation<&com::SqlRelation::Where>, kOperation<&com::SqlRelation::Select>,
      kOperation<&com::SqlRelation::Join>, kOperation<&com::SqlRelation::get_Alias>,
      kOperation<&com::SqlRelation::get_Name>, kOperation<&com::SqlRelation::Field>,
      kOperation<&com::SqlRelation::As>, kOperation<&com::SqlRelation::Union>,
      kOperation<&com::SqlRelation::UnionAll>}},
    {&com::IID_SqlJoinBuilder, 1, {kOperation<&com::SqlJoinBuilder::On>}},
    {&com::IID__SQLStatic,
     4,
     {kOperation<&com::_SQLStatic::Table>, kOperation<&com::_SQLStatic::Stringify>,
      kOperation<&com::_SQLStatic::Func>, kOperation<&com::_SQLStatic::Concat>}},
    {&com::IID__Singletons, 1, {kOperation<&com::_Singletons::get_SQL>}},
    // The default interface of SqlStatement, a class of the extension library.
    {&com::IID__SqlStatement,
     3,
     {kOperation<&com::_SqlStatement::get_Text>, kOperation<&com::_SqlStatement::get_Values>,
      kOperation<&com::_SqlStatement::get_Count>}},
    // The default interface of SqlCase, a class of the extension library.
    {&com::IID__SqlCase, 2, {kOperation<&com::_SqlCase::When>, kOperation<&com::_SqlCase::Else>}},
    // The default interfaces of SqlInsert, SqlUpdate and SqlDelete, classes of the extension
    // library.
    {&com::IID__SqlInsert,
     7,
     {kOperation<&com::_SqlInsert::ToSql>, kOperation<&com::_SqlInsert::Set>,
      kOperation<&com::_SqlInsert::Columns>, kOperation<&com::_SqlInsert::Values>,
      kOperation<&com::_SqlInsert::From>, kOperation<&com::_SqlInsert::Output>,
      kOperation<&com::_SqlInsert::OutputInto>}},
    {&com::IID__SqlUpdate,
     6,
     {kOperation<&com::_SqlUpdate::ToSql>, kOperation<&com::_SqlUpdate::Set>,
      kOperation<&com::_SqlUpdate::Where>, kOperation<&com::_SqlUpdate::From>,
      kOperation<&com::_SqlUpdate::Output>, kOperation<&com::_SqlUpdate::OutputInto>}},
    {&com::IID__SqlDelete,
     5,
     {kOperation<&com::_SqlDelete::ToSql>, kOperation<&com::_SqlDelete::Where>,
      kOperation<&com::_SqlDelete::From>, kOperation<&com::_SqlDelete::Output>,
      kOperation<&com::_SqlDelete::OutputInto>}},
    {&com::IID__SqlMerge,
     10,
     {kOperation<&com::_SqlMerge::ToSql>, kOperation<&com::_SqlMerge::Using>,
      kOperation<&com::_SqlMerge::UsingValues>, kOperation<&com::_SqlMerge::get_Source>,
      kOperation<&com::_SqlMerge::On>, kOperation<&com::_SqlMerge::WhenMatchedUpdate>,
      kOperation<&com::_SqlMerge::WhenMatchedDelete>,
      kOperation<&com::_SqlMerge::WhenNotMatchedInsert>, kOperation<&com::_SqlMerge::Output>,
      kOperation<&com::_SqlMerge::OutputInto>}},
    // The default interface of SqlWindow (analytic queries).
    {&com::IID__SqlWindow,
     4,
     {kOperation<&com::_SqlWindow::PartitionBy>, kOperation<&com::_SqlWindow::OrderBy>,
      kOperation<&com::_SqlWindow::Rows>, kOperation<&com::_SqlWindow::Range>}},
};

struct ExtensionOperations {
    ExtensionInterface extension;
    InterfaceOperations operations;
};

// The extension type library's interfaces (KestrelExtensions.idl), in the order late binding
// searches them after an object's original interfaces: each with the original interface it
// extends and
// its operations in slot order. Adding an extension interface is one entry here.
const ExtensionOperations kExtensions[] = {
    // The query vocabulary.
    {{&com::IID_SqlFieldVocabulary, &com::IID_SqlField},
     {&com::IID_SqlFieldVocabulary,
      6,
      {kOperation<&com::SqlFieldVocabulary::get_Asc>,
       kOperation<&com::SqlFieldVocabulary::get_Desc>,
       kOperation<&com::SqlFieldVocabulary::Between>,
       kOperation<&com::SqlFieldVocabulary::NotBetween>,
       kOperation<&com::SqlFieldVocabulary::InArray>,
       kOperation<&com::SqlFieldVocabulary::NotInArray>}}},
    {{&com::IID_SqlRelationVocabulary, &com::IID_SqlRelation},
     {&com::IID_SqlRelationVocabulary,
      11,
      {kOperation<&com::SqlRelationVocabulary::OrderBy>,
       kOperation<&com::SqlRelationVocabulary::GroupBy>,
       kOperation<&com::SqlRelationVocabulary::Having>,
       kOperation<&com::SqlRelationVocabulary::get_Distinct>,
       kOperation<&com::SqlRelationVocabulary::Top>,
       kOperation<&com::SqlRelationVocabulary::Offset>,
       kOperation<&com::SqlRelationVocabulary::RightJoin>,
       kOperation<&com::SqlRelationVocabulary::FullJoin>,
       kOperation<&com::SqlRelationVocabulary::CrossJoin>,
       kOperation<&com::SqlRelationVocabulary::Intersect>,
       kOperation<&com::SqlRelationVocabulary::Except>}}},
    {{&com::IID_SQLStaticVocabulary, &com::IID__SQLStatic},
     {&com::IID_SQLStaticVocabulary,
      2,
      {kOperation<&com::SQLStaticVocabulary::Exists>, kOperation<&com::SQLStaticVocabulary::Not>}}},
    // Safe statements.
    {{&com::IID_SQLStaticSafeStatements, &com::IID__SQLStatic},
     {&com::IID_SQLStaticSafeStatements,
      3,
      {kOperation<&com::SQLStaticSafeStatements::Compile>,
       kOperation<&com::SQLStaticSafeStatements::Unicode>,
       kOperation<&com::SQLStaticSafeStatements::QuoteName>}}},
    // Queries as values.
    {{&com::IID_SqlFieldQueryValues, &com::IID_SqlField},
     {&com::IID_SqlFieldQueryValues,
      2,
      {kOperation<&com::SqlFieldQueryValues::InQuery>,
       kOperation<&com::SqlFieldQueryValues::NotInQuery>}}},
    {{&com::IID_SQLStaticQueryValues, &com::IID__SQLStatic},
     {&com::IID_SQLStaticQueryValues,
      5,
      {kOperation<&com::SQLStaticQueryValues::get_Star>,
       kOperation<&com::SQLStaticQueryValues::DatePart>,
       kOperation<&com::SQLStaticQueryValues::Subquery>,
       kOperation<&com::SQLStaticQueryValues::Select>,
       kOperation<&com::SQLStaticQueryValues::Raw>}}},
    // The expressions.
    {{&com::IID_SqlFieldExpressions, &com::IID_SqlField},
     {&com::IID_SqlFieldExpressions,
      6,
      {kOperation<&com::SqlFieldExpressions::Plus>, kOperation<&com::SqlFieldExpressions::Minus>,
       kOperation<&com::SqlFieldExpressions::Times>,
       kOperation<&com::SqlFieldExpressions::DividedBy>,
       kOperation<&com::SqlFieldExpressions::Modulo>,
       kOperation<&com::SqlFieldExpressions::Collate>}}},
    {{&com::IID_SQLStaticExpressions, &com::IID__SQLStatic},
     {&com::IID_SQLStaticExpressions,
      3,
      {kOperation<&com::SQLStaticExpressions::Case>, kOperation<&com::SQLStaticExpressions::Cast>,
       kOperation<&com::SQLStaticExpressions::Convert>}}},
    // The writes.
    {{&com::IID_SQLStaticWrites, &com::IID__SQLStatic},
     {&com::IID_SQLStaticWrites,
      8,
      {kOperation<&com::SQLStaticWrites::InsertInto>, kOperation<&com::SQLStaticWrites::Update>,
       kOperation<&com::SQLStaticWrites::DeleteFrom>, kOperation<&com::SQLStaticWrites::Inserted>,
       kOperation<&com::SQLStaticWrites::Deleted>,
       kOperation<&com::SQLStaticWrites::get_MergeAction>,
       kOperation<&com::SQLStaticWrites::Batches>, kOperation<&com::SQLStaticWrites::Merge>}}},
    // Analytic queries.
    {{&com::IID_SqlRelationAnalytics, &com::IID_SqlRelation},
     {&com::IID_SqlRelationAnalytics,
      6,
      {kOperation<&com::SqlRelationAnalytics::get_Percent>,
       kOperation<&com::SqlRelationAnalytics::get_WithTies>,
       kOperation<&com::SqlRelationAnalytics::CrossApply>,
       kOperation<&com::SqlRelationAnalytics::OuterApply>,
       kOperation<&com::SqlRelationAnalytics::Define>,
       kOperation<&com::SqlRelationAnalytics::MaxRecursion>}}},
    {{&com::IID_SqlFieldAnalytics, &com::IID_SqlField},
     {&com::IID_SqlFieldAnalytics, 1, {kOperation<&com::SqlFieldAnalytics::Over>}}},
    {{&com::IID_SQLStaticAnalytics, &com::IID__SQLStatic},
     {&com::IID_SQLStaticAnalytics,
      7,
      {kOperation<&com::SQLStaticAnalytics::get_Window>,
       kOperation<&com::SQLStaticAnalytics::get_UnboundedPreceding>,
       kOperation<&com::SQLStaticAnalytics::get_CurrentRow>,
       kOperation<&com::SQLStaticAnalytics::get_UnboundedFollowing>,
       kOperation<&com::SQLStaticAnalytics::Preceding>,
       kOperation<&com::SQLStaticAnalytics::Following>,
       kOperation<&com::SQLStaticAnalytics::With>}}},
};

// The classes of the extension library that answer original interfaces as well as their own
// (and so those interfaces' extensions): an object added since that is an element or a field.
struct ClassInterfaces {
    std::u16string_view className;
    const IID* interfaces[2];
};
const ClassInterfaces kOriginalInterfacesOfClasses[] = {
    {u"SqlCase", {&com::IID_SqlElement, &com::IID_SqlField}},
};

Operation Slot(const InterfaceOperations& described, int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= described.count) {
        return nullptr;
    }
    return described.slots[slot];
}

}  // namespace

Operation FindOperation(REFIID iid, int slot) {
    for (const auto& described : kInterfaces) {
        if (*described.interfaceId == iid) {
            return Slot(described, slot);
        }
    }
    for (const auto& described : kExtensions) {
        if (*described.operations.interfaceId == iid) {
            return Slot(described.operations, slot);
        }
    }
    return nullptr;
}

std::vector<const IID*> OriginalInterfacesOf(std::u16string_view className) {
    for (const ClassInterfaces& described : kOriginalInterfacesOfClasses) {
        if (described.className == className) {
            return {std::begin(described.interfaces), std::end(described.interfaces)};
        }
    }
    return {};
}

std::vector<ExtensionInterface> ExtensionInterfaces() {
    std::vector<ExtensionInterface> extensions;
    for (const auto& described : kExtensions) {
        extensions.push_back(described.extension);
    }
    return extensions;
}

}  // namespace kestrel::automation
