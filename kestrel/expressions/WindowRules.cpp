#include "kestrel/expressions/WindowRules.h"

#include <array>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "kestrel/expressions/ExpressionParts.h"
#include "kestrel/expressions/Grouping.h"
#include "kestrel/expressions/SqlBinaryCondition.h"
#include "kestrel/expressions/SqlColumnComparison.h"
#include "kestrel/expressions/SqlElementList.h"
#include "kestrel/expressions/SqlMembership.h"
#include "kestrel/expressions/SqlNamedFunction.h"
#include "kestrel/expressions/SqlOrdering.h"
#include "kestrel/expressions/SqlPrefixed.h"
#include "kestrel/expressions/SqlRange.h"
#include "kestrel/expressions/SqlRaw.h"
#include "kestrel/expressions/SqlWindowFunction.h"
#include "kestrel/model/Cast.h"
#include "kestrel/model/Collection.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/util/Names.h"

namespace kestrel {
namespace {

struct Named {
    std::u16string_view name;
    WindowedFunction windowed;
};

// SQL Server's functions that take OVER. STRING_AGG, GROUPING, GROUPING_ID and
// APPROX_COUNT_DISTINCT are aggregates that do not; PERCENTILE_CONT and PERCENTILE_DISC need a
// WITHIN GROUP the library does not write.
constexpr std::array<Named, 21> kWindowed{{
    {u"AVG", WindowedFunction::Aggregate},        {u"CHECKSUM_AGG", WindowedFunction::Aggregate},
    {u"COUNT", WindowedFunction::Aggregate},      {u"COUNT_BIG", WindowedFunction::Aggregate},
    {u"MAX", WindowedFunction::Aggregate},        {u"MIN", WindowedFunction::Aggregate},
    {u"STDEV", WindowedFunction::Aggregate},      {u"STDEVP", WindowedFunction::Aggregate},
    {u"SUM", WindowedFunction::Aggregate},        {u"VAR", WindowedFunction::Aggregate},
    {u"VARP", WindowedFunction::Aggregate},       {u"ROW_NUMBER", WindowedFunction::Ranking},
    {u"RANK", WindowedFunction::Ranking},         {u"DENSE_RANK", WindowedFunction::Ranking},
    {u"NTILE", WindowedFunction::Ranking},        {u"LAG", WindowedFunction::Ranking},
    {u"LEAD", WindowedFunction::Ranking},         {u"CUME_DIST", WindowedFunction::Ranking},
    {u"PERCENT_RANK", WindowedFunction::Ranking}, {u"FIRST_VALUE", WindowedFunction::Valued},
    {u"LAST_VALUE", WindowedFunction::Valued},
}};

// The walk's work: an explicit stack, so that a condition of any depth costs heap, not machine
// stack; a part met again is looked at once, so that a condition shared in many places costs
// its size, not its text's.
class Walk {
  public:
    bool Holds(const Value& start) {
        Push(start);
        while (const Object* object = Pop()) {
            if (Visit(*object)) {
                return true;
            }
        }
        return false;
    }

  private:
    void Push(const Value& value) {
        if (const Object* object = value.ObjectPointer()) {
            Push(object);
        }
    }
    void Push(const Object* object) {
        if (object == nullptr) {
            return;
        }
        // Most conditions are small: the set of parts seen is made only for a large one.
        if (++seen_ > kSmall && !visited_.insert(object).second) {
            return;
        }
        // A condition of a few parts is walked without allocating.
        if (inline_ < kInline) {
            first_[inline_++] = object;
        } else {
            more_.push_back(object);
        }
    }
    const Object* Pop() {
        if (!more_.empty()) {
            const Object* object = more_.back();
            more_.pop_back();
            return object;
        }
        return inline_ == 0 ? nullptr : first_[--inline_];
    }
    void PushItems(const ValueList* list) {
        if (Is<Collection>(list)) {
            for (const Value& item : Cast<Collection>(list)->Items()) {
                Push(item);
            }
        }
    }
    // Whether `object` is a window function; else its parts wait their turn.
    bool Visit(const Object& object) {
        switch (object.GetKind()) {
            case Kind::WindowFunction:
                return true;
            case Kind::Function:
                PushItems(Cast<SqlNamedFunction>(object).Arguments());
                break;
            case Kind::Condition:
            case Kind::OwnOperatorCondition: {
                const auto& condition = Cast<SqlBinaryCondition>(object);
                Push(condition.Left());
                Push(condition.Right());
                break;
            }
            case Kind::ColumnComparison:
                Push(Cast<SqlColumnComparison>(object).Right());
                break;
            case Kind::Range: {
                const auto& range = Cast<SqlRange>(object);
                Push(range.Left());
                Push(range.Low());
                Push(range.High());
                break;
            }
            case Kind::Membership: {
                const auto& membership = Cast<SqlMembership>(object);
                Push(membership.Left());
                for (const Value& item : membership.Items()) {
                    Push(item);
                }
                break;
            }
            case Kind::Grouping:
                Push(Cast<Grouping>(object).Element());
                break;
            case Kind::Prefixed:
                Push(Cast<SqlPrefixed>(object).Element());
                break;
            case Kind::Ordering:
                Push(Cast<SqlOrdering>(object).Element().get());
                break;
            case Kind::ElementList:
                PushItems(Cast<SqlElementList>(object).Elements());
                break;
            case Kind::Collection:
                PushItems(&Cast<Collection>(object));
                break;
            case Kind::Raw:
                for (const Value& value : Cast<SqlRaw>(object).Values()) {
                    Push(value);
                }
                break;
            default:
                // The expressions (arithmetic, CASE, CAST, COLLATE) hold their parts as a
                // condition does. Else a column, a literal, a relation or a query as a value
                // (its own clauses were checked when they were made), a client's element.
                VisitExpressionParts(object, [this](const Object* part) {
                    Push(part);
                    return true;
                });
                break;
        }
        return false;
    }

    static constexpr std::size_t kSmall = 64;
    static constexpr std::size_t kInline = 16;
    // What waits, the next last: the first few here, the rest in more_.
    std::array<const Object*, kInline> first_{};
    std::size_t inline_ = 0;
    std::vector<const Object*> more_;
    std::unordered_set<const Object*> visited_;
    std::size_t seen_ = 0;
};

}  // namespace

WindowedFunction WindowedFunctionOf(std::u16string_view name) noexcept {
    for (const Named& known : kWindowed) {
        if (SameNameCaseAside(name, known.name)) {
            return known.windowed;
        }
    }
    return WindowedFunction::None;
}

namespace {

// What a short look at a condition finds: a window function, none, or more than it looks at.
enum class Look : std::uint8_t { Holds, Clear, Unsure };

Look Either(Look first, const auto& second) {
    return first == Look::Clear ? second() : first;
}

Look ShortLook(const Object& object, int& budget);

// A column, a literal or a table, the most of any condition, is clear without a call.
[[gnu::always_inline]] inline Look LookAt(const Object* object, int& budget) {
    return object == nullptr || IsLeafElement(object->GetKind()) ? Look::Clear
                                                                 : ShortLook(*object, budget);
}

// Most conditions are a few comparisons of columns with values, joined by AND and OR: a short
// recursion, bounded by `budget` parts, tells them without the walk's stack and set. Relations and
// queries as values are not looked into, as the walk does not: their own clauses were checked.
Look ShortLook(const Object& object, int& budget) {
    if (--budget < 0) {
        return Look::Unsure;
    }
    switch (object.GetKind()) {
        case Kind::WindowFunction:
            return Look::Holds;
        case Kind::Query:
        case Kind::Join:
        case Kind::Union:
        case Kind::Subquery:
            return Look::Clear;
        case Kind::ColumnComparison:
            return LookAt(Cast<SqlColumnComparison>(object).Right().ObjectPointer(), budget);
        case Kind::Condition:
        case Kind::OwnOperatorCondition: {
            const auto& condition = Cast<SqlBinaryCondition>(object);
            return Either(LookAt(condition.Left().get(), budget),
                          [&] { return LookAt(condition.Right().ObjectPointer(), budget); });
        }
        case Kind::Membership: {
            const auto& membership = Cast<SqlMembership>(object);
            Look look = LookAt(membership.Left().get(), budget);
            for (const Value& item : membership.Items()) {
                look = Either(look, [&] { return LookAt(item.ObjectPointer(), budget); });
            }
            return look;
        }
        case Kind::Grouping:
            return LookAt(Cast<Grouping>(object).Element().get(), budget);
        case Kind::Prefixed:
            return LookAt(Cast<SqlPrefixed>(object).Element().get(), budget);
        default:
            return Look::Unsure;
    }
}

}  // namespace

bool HoldsWindowFunction(const Value& value) {
    int budget = 16;
    const Look look = LookAt(value.ObjectPointer(), budget);
    return look == Look::Unsure ? Walk().Holds(value) : look == Look::Holds;
}

void RefuseWindowFunctionsIn(const Value& value, std::u16string_view clause) {
    if (HoldsWindowFunction(value)) {
        throw InvalidCallError(
            Joined({u"A window function (Over) stands only in a select list or an "
                    u"ORDER BY: SQL Server refuses it in ",
                    clause}));
    }
}

void RefuseWindowFunctionsIn(const ValueVector& items, std::u16string_view clause) {
    for (const Value& item : items) {
        RefuseWindowFunctionsIn(item, clause);
    }
}

}  // namespace kestrel
