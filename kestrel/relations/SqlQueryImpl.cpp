#include "kestrel/relations/SqlQueryImpl.h"

#include <cmath>
#include <limits>

#include "kestrel/expressions/SqlBinaryCondition.h"
#include "kestrel/expressions/SqlNamedFunction.h"
#include "kestrel/expressions/WindowRules.h"
#include "kestrel/model/Cast.h"
#include "kestrel/model/Collection.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/model/NodeHeap.h"
#include "kestrel/model/NumberText.h"
#include "kestrel/relations/QueryRules.h"
#include "kestrel/relations/RelationPlace.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

using namespace std::literals;

// The clauses of the extension, from the node memory as the nodes are. A list is kept as the
// call gave it, as Select's fields are; a second call joins the lists in a new one. TOP, OFFSET and
// FETCH are set once, and what a rendering refers to stays alive while it runs (a list or condition
// replaced by a client's callback during it is held by the rendering's pieces' owner until the
// query goes).
struct SqlQueryImpl::Clauses {
    static void* operator new(std::size_t size) { return NodeHeap::Allocate(size); }
    static void operator delete(void* memory, std::size_t size) noexcept {
        NodeHeap::Free(memory, size);
    }

    ValueVector orderBy;  // empty when there is none
    ValueVector groupBy;
    Ref<SqlCondition> having;
    // What a second call replaced, kept while the query lives: a rendering under way may still
    // read it.
    std::vector<Ref<Object>> replaced;
    Value top;    // Empty when none
    Value skip;   // Empty when no OFFSET
    Value fetch;  // Empty when no FETCH
    bool distinct = false;
    // TOP (n) PERCENT, TOP (n) WITH TIES.
    bool percent = false;
    bool withTies = false;
    // OPTION (MAXRECURSION n): n's text, empty when none.
    CompactText maxRecursion;
};

namespace {

// Whether every item may stand in the clause: a field, function call or expression (a column
// expression of T-SQL), for ORDER BY also an ordering of one (Asc, Desc). A relation, a condition,
// a value or Nothing would write a text SQL Server refuses (or one that orders by a constant).
// Items are checked when the call is made. The refusals of CheckItems, measured once, when the
// program is compiled.
constexpr std::u16string_view kOrderByItems =
    u"OrderBy takes fields, function calls and their Asc or Desc";
constexpr std::u16string_view kGroupByItems = u"GroupBy takes fields and function calls";

inline bool Allowed(const Value& item, bool orderings) {
    Object* object = item.ObjectPointer();
    if (object == nullptr) {
        return false;
    }
    const Kind kind = object->GetKind();
    // The library's fields: columns, calls and the expressions (arithmetic, CASE, CAST, ...).
    if (Has<&KindTraits::field>(kind) || (orderings && kind == Kind::Ordering)) {
        return true;
    }
    return object->IsForeign() && Answers(object, Interface::Field);
}

inline void CheckItems(const ValueVector& items, bool orderings, std::u16string_view refusal) {
    for (const Value& item : items) {
        if (!Allowed(item, orderings)) {
            throw InvalidCallError(Text(refusal));
        }
    }
}

// Keeps `items` as the clause's list, or joins them to the one it has.
inline void Extend(ValueVector& clause, ValueVector&& items, std::vector<Ref<Object>>& replaced) {
    if (clause.empty()) {
        clause = std::move(items);
        return;
    }
    ValueVector joined;
    joined.reserve(clause.size() + items.size());
    joined.insert(joined.end(), clause.begin(), clause.end());
    joined.insert(joined.end(), std::make_move_iterator(items.begin()),
                  std::make_move_iterator(items.end()));
    // The items a rendering under way may be reading move, storage and all, into a list the
    // query keeps.
    replaced.push_back(MakeRef<Collection>(std::move(clause)));
    clause = std::move(joined);
}

// A Decimal's value when it is a whole number that a double holds exactly (any count of rows
// does), else -1.
double WholeDecimal(const DecimalNumber& decimal) {
    // The 96-bit magnitude in three 32-bit words, most significant first, divided by ten once
    // for each digit of the scale; a remainder means a fraction.
    std::uint32_t words[3] = {decimal.high, static_cast<std::uint32_t>(decimal.low >> 32),
                              static_cast<std::uint32_t>(decimal.low)};
    for (std::uint8_t digit = 0; digit < decimal.scale; ++digit) {
        std::uint64_t remainder = 0;
        for (std::uint32_t& word : words) {
            const std::uint64_t part = (remainder << 32) | word;
            word = static_cast<std::uint32_t>(part / 10);
            remainder = part % 10;
        }
        if (remainder != 0) {
            return -1;
        }
    }
    if (words[0] != 0 || words[1] != 0) {
        return decimal.negative ? -1 : 4294967296.0;  // past any count
    }
    return decimal.negative && words[2] != 0 ? -1 : static_cast<double>(words[2]);
}

// A count of rows as T-SQL takes it after TOP, OFFSET and FETCH: a whole number of any of the
// number types from `least` (0, or 1 for FETCH) up to 2,147,483,647, written as a literal.
Value RowCount(const Value& given, std::u16string_view clause, int least = 0) {
    double number = 0;
    bool whole = false;
    switch (given.Kind()) {
        case ValueKind::Byte:
        case ValueKind::Integer:
        case ValueKind::Long:
            number = static_cast<double>(given.IntegerValue());
            whole = true;
            break;
        case ValueKind::Currency:
            // Ten-thousandths of a unit.
            whole = given.IntegerValue() % 10000 == 0;
            number = static_cast<double>(given.IntegerValue() / 10000);
            break;
        case ValueKind::Decimal:
            number = WholeDecimal(given.DecimalValue());
            whole = number >= 0;
            break;
        case ValueKind::Single:
        case ValueKind::Double:
            number = given.FloatingValue();
            whole = std::isfinite(number) && std::floor(number) == number;
            break;
        default:
            break;
    }
    if (!whole || number < least || number > std::numeric_limits<std::int32_t>::max()) {
        throw InvalidCallError(Joined({clause, u" takes a whole number of rows from ",
                                       least == 0 ? u"0"sv : u"1"sv, u" to 2147483647"}));
    }
    return Value::Long(static_cast<std::int32_t>(number));
}

}  // namespace

SqlQueryImpl::SqlQueryImpl(Ref<SqlRelation> relation, ValueVector&& fields,
                           Ref<SqlCondition> condition)
    : RelationNode(Kind::Query), relation_(std::move(relation)), fields_(std::move(fields)) {
    if (condition) {
        conditions_.emplace_back(std::move(condition));
    }
}

SqlQueryImpl::~SqlQueryImpl() = default;

SqlQueryImpl::Clauses& SqlQueryImpl::TheClauses() {
    if (!clauses_) {
        clauses_ = std::make_unique<Clauses>();
    }
    return *clauses_;
}

void SqlQueryImpl::Describe(SqlWriter& out) const {
    // Most queries are the original operations' own, written as they always were.
    const Place here = out.Here();
    if (!clauses_ && here == Place::AsWritten) [[likely]] {
        DescribeAt<false>(out, here);
    } else {
        DescribeAt<true>(out, here);
    }
}

template <bool kPlaced>
void SqlQueryImpl::DescribeAt(SqlWriter& out, Place given) const {
    const Place here = kPlaced ? given : Place::AsWritten;
    const bool aliased = !alias_.empty();
    if (here == Place::Source && !aliased) {
        RefuseUnaliasedSource(Kind::Query);
    }
    // A query with a clause of the extension writes its parts for their places wherever it
    // stands; one of the original operations' as they always were, unless it stands so itself.
    constexpr bool placed = kPlaced;
    // An alias only where SQL has one: as a derived table. A subquery as a value stands in its
    // own parentheses.
    const bool derived = aliased && (here == Place::AsWritten || here == Place::Source);
    const bool enclosed = derived || here == Place::Expression;
    if (enclosed) {
        out.Fixed(u"("sv);
    }
    out.Fixed(u"SELECT "sv);
    // DISTINCT once, then TOP: a distinct concatenation first in the list is the query's DISTINCT.
    const bool concatenation = placed && CheckSelectList();
    const bool distinct = concatenation || (kPlaced && clauses_ && clauses_->distinct);
    if (here == Place::Source) {
        QueryRules::CheckDerivedColumns(fields_);
    } else if (here == Place::Expression) {
        QueryRules::CheckOneColumn(fields_);
    }
    if (kPlaced && clauses_) {
        QueryRules::CheckGroupBy(clauses_->groupBy);
        // The select list matches GROUP BY items (and with DISTINCT, ORDER BY items) by their
        // text: a value within one is written alike wherever it stands.
        if (out.KeepsInline()) {
            out.KeepInline(clauses_->groupBy);
            if (distinct) {
                out.KeepInline(clauses_->orderBy);
            }
        }
        QueryRules::CheckOrderByItems(clauses_->orderBy);
        QueryRules::CheckOrderBy(clauses_->orderBy, fields_, distinct);
    }
    if (distinct) {
        out.Fixed(u"DISTINCT "sv);
    }
    if (kPlaced && clauses_ && !clauses_->top.IsEmpty()) {
        out.Fixed(u"TOP ("sv);
        out.Literal(clauses_->top);
        out.Fixed(u") "sv);
        DescribeTopModifiers(out);
    }
    out.Items(fields_, u", "sv, ItemRule::FieldOrRawText,
              placed ? Place::SelectItem : Place::AsWritten);
    if (relation_) {
        out.Fixed(u" FROM "sv);
        out.Part(relation_.get(), placed ? Place::Source : Place::AsWritten);
    }
    if (!conditions_.empty()) {
        out.Fixed(u" WHERE "sv);
        out.Items(conditions_, u" AND "sv, ItemRule::Element,
                  placed ? Place::Expression : Place::AsWritten);
    }
    if (kPlaced && clauses_) {
        DescribeClauses(out, here);
    }
    if (derived) {
        out.Fixed(u") "sv);
        out.Alias(alias_);
    } else if (enclosed) {
        out.Fixed(u")"sv);
    }
}

bool SqlQueryImpl::CheckSelectList() const {
    bool empty = true;
    bool distinct = false;
    for (std::size_t position = 0; position < fields_.size(); ++position) {
        const Value& field = fields_[position];
        const Object* object = field.ObjectPointer();
        if (object == nullptr) {
            // Null and Empty add nothing to the list, and neither does an empty text.
            empty = empty && QueryRules::AddsNothing(field);
            continue;
        }
        empty = false;
        if (Is<SqlNamedFunction>(*object) && Cast<SqlNamedFunction>(*object).QuantifiesQuery()) {
            if (position != 0) {
                RefuseDistinctConcatenation();
            }
            distinct = true;
        }
    }
    if (empty) {
        QueryRules::RefuseEmptySelectList();
    }
    return distinct;
}

void SqlQueryImpl::DescribeClauses(SqlWriter& out, Place here) const {
    const Clauses& clauses = *clauses_;
    if (!clauses.groupBy.empty()) {
        out.Fixed(u" GROUP BY "sv);
        out.Items(clauses.groupBy, u", "sv, ItemRule::Element, Place::Expression);
    }
    if (clauses.having) {
        out.Fixed(u" HAVING "sv);
        out.Part(clauses.having.get(), Place::Expression);
    }
    if (!clauses.orderBy.empty()) {
        // SQL Server refuses an ORDER BY in a subquery, derived table, IN list or set operand
        // unless TOP or OFFSET says which rows it picks.
        const bool statement = here == Place::Statement ||
                               (here == Place::AsWritten && alias_.empty() && out.IsRoot(*this));
        if (OrdersWithoutPicking() && !statement) {
            QueryRules::RefuseNestedOrderBy();
        }
        out.Fixed(u" ORDER BY "sv);
        out.Items(clauses.orderBy, u", "sv, ItemRule::Element, Place::Expression);
    }
    if (!clauses.skip.IsEmpty()) {
        out.Fixed(u" OFFSET "sv);
        out.Literal(clauses.skip);
        out.Fixed(u" ROWS"sv);
        if (!clauses.fetch.IsEmpty()) {
            out.Fixed(u" FETCH NEXT "sv);
            out.Literal(clauses.fetch);
            out.Fixed(u" ROWS ONLY"sv);
        }
    }
    if (!clauses.maxRecursion.empty()) {
        DescribeMaxRecursion(out, here);
    }
}

Ref<SqlRelation> SqlQueryImpl::Where(Ref<SqlCondition> condition) {
    RefuseWindowFunctionsIn(Value(condition), u"WHERE");
    conditions_.emplace_back(std::move(condition));
    return Ref<SqlRelation>(this);
}

void SqlQueryImpl::AddOrderBy(ValueVector&& items) {
    if (items.empty()) {
        throw InvalidCallError(u"OrderBy needs at least one field or ordering");
    }
    CheckItems(items, true, kOrderByItems);
    Clauses& clauses = TheClauses();
    Extend(clauses.orderBy, std::move(items), clauses.replaced);
}

void SqlQueryImpl::AddGroupBy(ValueVector&& items) {
    if (items.empty()) {
        throw InvalidCallError(u"GroupBy needs at least one field");
    }
    if (!relation_) {
        throw InvalidCallError(
            u"GroupBy needs a FROM: a SELECT without FROM (SQL.Select) has no rows to group");
    }
    RefuseWindowFunctionsIn(items, u"GROUP BY");
    CheckItems(items, false, kGroupByItems);
    Clauses& clauses = TheClauses();
    Extend(clauses.groupBy, std::move(items), clauses.replaced);
}

void SqlQueryImpl::AddHaving(Ref<SqlCondition> condition) {
    if (!clauses_ || clauses_->groupBy.empty()) {
        throw InvalidCallError(u"Having needs a GROUP BY: call GroupBy first");
    }
    RefuseWindowFunctionsIn(Value(condition), u"HAVING");
    Ref<SqlCondition>& having = clauses_->having;
    if (!having) {
        having = std::move(condition);
        return;
    }
    // Several conditions are joined by AND, as Where's are.
    Ref<SqlCondition> both =
        MakeRef<SqlBinaryCondition>(having, Operator::And, Ref<SqlElement>(std::move(condition)));
    clauses_->replaced.push_back(std::move(having));
    having = std::move(both);
}

void SqlQueryImpl::SetDistinct() {
    TheClauses().distinct = true;
}

void SqlQueryImpl::SetTop(const Value& count) {
    Value rows = RowCount(count, u"Top");
    if (clauses_ && !clauses_->skip.IsEmpty()) {
        throw InvalidCallError(
            u"Top cannot be used with Offset: SQL Server refuses TOP with OFFSET");
    }
    if (clauses_ && !clauses_->top.IsEmpty()) {
        throw InvalidCallError(u"Top is already set on this query");
    }
    TheClauses().top = std::move(rows);
}

void SqlQueryImpl::SetOffset(const Value& skip, const Value& fetch) {
    Value skipped = RowCount(skip, u"Offset");
    // FETCH NEXT 0 ROWS is refused by SQL Server (a fetch count is at least 1).
    Value fetched = fetch.IsEmpty() ? Value() : RowCount(fetch, u"Fetch", 1);
    if (!clauses_ || clauses_->orderBy.empty()) {
        throw InvalidCallError(u"Offset needs an ORDER BY: call OrderBy first");
    }
    if (!clauses_->top.IsEmpty()) {
        throw InvalidCallError(
            u"Offset cannot be used with Top: SQL Server refuses TOP with OFFSET");
    }
    if (!clauses_->skip.IsEmpty()) {
        throw InvalidCallError(u"Offset is already set on this query");
    }
    clauses_->skip = std::move(skipped);
    clauses_->fetch = std::move(fetched);
}

bool SqlQueryImpl::OrdersWithoutPicking() const noexcept {
    return clauses_ && !clauses_->orderBy.empty() && clauses_->top.IsEmpty() &&
           clauses_->skip.IsEmpty();
}

void SqlQueryImpl::SetPercent() {
    if (!clauses_ || clauses_->top.IsEmpty()) {
        throw InvalidCallError(u"Percent needs a TOP: call Top first");
    }
    // Top took a whole number; as a percentage it is at most 100.
    if (clauses_->top.IntegerValue() > 100) {
        throw InvalidCallError(u"Top with Percent takes a whole number from 0 to 100");
    }
    clauses_->percent = true;
}

void SqlQueryImpl::SetWithTies() {
    if (!clauses_ || clauses_->top.IsEmpty()) {
        throw InvalidCallError(u"WithTies needs a TOP: call Top first");
    }
    clauses_->withTies = true;
}

void SqlQueryImpl::SetMaxRecursion(const Value& levels) {
    std::int64_t number = -1;
    if (levels.Kind() == ValueKind::Byte || levels.Kind() == ValueKind::Integer ||
        levels.Kind() == ValueKind::Long) {
        number = levels.IntegerValue();
    } else if ((levels.Kind() == ValueKind::Double || levels.Kind() == ValueKind::Single) &&
               std::isfinite(levels.FloatingValue()) &&
               std::floor(levels.FloatingValue()) == levels.FloatingValue() &&
               std::fabs(levels.FloatingValue()) < 1e9) {
        number = static_cast<std::int64_t>(levels.FloatingValue());
    }
    if (number < 0 || number > 32767) {
        throw InvalidCallError(
            u"MaxRecursion takes a whole number of levels from 0 (no limit) to 32767");
    }
    TheClauses().maxRecursion = CompactText(WholeNumberText(number));
}

void SqlQueryImpl::DescribeMaxRecursion(SqlWriter& out, Place here) const {
    // OPTION ends a statement: nowhere else does SQL Server take it.
    const bool statement = here == Place::Statement ||
                           (here == Place::AsWritten && alias_.empty() && out.IsRoot(*this));
    if (!statement) {
        throw InvalidCallError(
            u"MaxRecursion belongs to the statement: SQL Server takes OPTION (MAXRECURSION n) "
            u"only at the end of the statement's own query, not in a subquery, derived table or "
            u"set operation");
    }
    out.Fixed(u" OPTION (MAXRECURSION "sv);
    out.Name(clauses_->maxRecursion);
    out.Fixed(u")"sv);
}

void SqlQueryImpl::DescribeTopModifiers(SqlWriter& out) const {
    if (clauses_->percent) {
        out.Fixed(u"PERCENT "sv);
    }
    if (clauses_->withTies) {
        // The ties are those of the ORDER BY, which may be added after WithTies.
        if (clauses_->orderBy.empty()) {
            throw InvalidCallError(
                u"WithTies needs an ORDER BY: call OrderBy (SQL Server refuses TOP ... WITH TIES "
                u"without one)");
        }
        out.Fixed(u"WITH TIES "sv);
    }
}

void SqlQueryImpl::ClauseParts(ValueVector& parts) const {
    if (!clauses_) {
        return;
    }
    parts.insert(parts.end(), clauses_->groupBy.begin(), clauses_->groupBy.end());
    if (clauses_->having) {
        parts.emplace_back(Ref<SqlCondition>(clauses_->having));
    }
    parts.insert(parts.end(), clauses_->orderBy.begin(), clauses_->orderBy.end());
}

bool SqlQueryImpl::ShapesItsRows() const noexcept {
    return clauses_ &&
           (clauses_->distinct || !clauses_->top.IsEmpty() || !clauses_->groupBy.empty() ||
            clauses_->having || !clauses_->skip.IsEmpty());
}

Text SqlQueryImpl::Name() {
    throw InvalidCallError(Joined({u"Name is not implemented for ", TypeName()}));
}

std::u16string_view SqlQueryImpl::Qualifier(Text&) {
    return AliasOrNameError();
}

}  // namespace kestrel
