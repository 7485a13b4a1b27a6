// The analytic vocabulary's window functions: a window's items and frame, and Over on a field,
// each refusing at the call what SQL Server refuses of it.
#include <limits>

#include "kestrel/expressions/SqlNamedFunction.h"
#include "kestrel/expressions/SqlOrdering.h"
#include "kestrel/expressions/SqlWindowFunction.h"
#include "kestrel/expressions/WindowRules.h"
#include "kestrel/model/Cast.h"
#include "kestrel/model/Collection.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/model/NumberText.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/SqlFrameBound.h"
#include "kestrel/model/SqlWindow.h"
#include "kestrel/relations/QueryRules.h"
#include "kestrel/util/Utils.h"

namespace kestrel {

using namespace std::string_view_literals;

namespace {

// What a window's items may be: a field or function call (a column expression), and in its
// ORDER BY an ordering of one. A value orders and partitions nothing (SQL Server refuses a
// constant there), and a window function within raises as everywhere but a select list.
ValueVector CheckedItems(ValueArray&& given, bool orderings, std::u16string_view clause) {
    ValueVector items = Utils::ArgumentsOf(std::move(given));
    if (items.empty()) {
        throw InvalidCallError(orderings ? u"OrderBy needs at least one field or ordering"
                                         : u"PartitionBy needs at least one field");
    }
    for (const Value& item : items) {
        Object* object = item.ObjectPointer();
        const Kind kind = object == nullptr ? Kind::Foreign : object->GetKind();
        const bool allowed =
            object != nullptr && (kind == Kind::Field || kind == Kind::AliasedField ||
                                  kind == Kind::Function || (orderings && kind == Kind::Ordering) ||
                                  (object->IsForeign() && Answers(object, Interface::Field)));
        if (kind == Kind::WindowFunction) {
            RefuseWindowFunctionsIn(item, clause);
        }
        if (!allowed) {
            throw InvalidCallError(orderings
                                       ? u"A window's OrderBy takes fields, function calls and "
                                         u"their Asc or Desc"
                                       : u"PartitionBy takes fields and function calls");
        }
    }
    RefuseWindowFunctionsIn(items, clause);
    // A constant partitions and orders nothing, and SQL Server refuses one (Msg 5309).
    try {
        QueryRules::CheckOrderByItems(items);
    } catch (const InvalidCallError&) {
        throw InvalidCallError(
            u"A window's PartitionBy and OrderBy take expressions of columns: SQL Server refuses "
            u"a window item of values alone");
    }
    return items;
}

ValueVector Appended(const ValueVector& first, ValueVector&& more) {
    ValueVector all;
    all.reserve(first.size() + more.size());
    all.insert(all.end(), first.begin(), first.end());
    all.insert(all.end(), std::make_move_iterator(more.begin()),
               std::make_move_iterator(more.end()));
    return all;
}

}  // namespace

std::int64_t SqlFrameBound::Position() const noexcept {
    switch (edge_) {
        case Edge::UnboundedPreceding:
            return std::numeric_limits<std::int64_t>::min();
        case Edge::Preceding:
            return -static_cast<std::int64_t>(rows_);
        case Edge::CurrentRow:
            return 0;
        case Edge::Following:
            return rows_;
        case Edge::UnboundedFollowing:
            break;
    }
    return std::numeric_limits<std::int64_t>::max();
}

Text SqlFrameBound::Sql() const {
    switch (edge_) {
        case Edge::UnboundedPreceding:
            return u"UNBOUNDED PRECEDING";
        case Edge::Preceding:
            return WholeNumberText(rows_) + u" PRECEDING";
        case Edge::CurrentRow:
            return u"CURRENT ROW";
        case Edge::Following:
            return WholeNumberText(rows_) + u" FOLLOWING";
        case Edge::UnboundedFollowing:
            break;
    }
    return u"UNBOUNDED FOLLOWING";
}

Ref<SqlWindow> SqlWindow::PartitionBy(ValueArray items) const {
    return MakeRef<SqlWindow>(
        Appended(partition_, CheckedItems(std::move(items), false, u"a window's PARTITION BY")),
        order_, frame_, frameText_);
}

Ref<SqlWindow> SqlWindow::OrderBy(ValueArray items) const {
    return MakeRef<SqlWindow>(
        partition_, Appended(order_, CheckedItems(std::move(items), true, u"a window's ORDER BY")),
        frame_, frameText_);
}

Ref<SqlWindow> SqlWindow::Rows(Ref<SqlFrameBound> start, Ref<SqlFrameBound> end) const {
    return Framed(Frame::Rows, start, end);
}

Ref<SqlWindow> SqlWindow::Range(Ref<SqlFrameBound> start, Ref<SqlFrameBound> end) const {
    return Framed(Frame::Range, start, end);
}

Ref<SqlWindow> SqlWindow::Framed(Frame frame, const Ref<SqlFrameBound>& start,
                                 const Ref<SqlFrameBound>& end) const {
    using Edge = SqlFrameBound::Edge;
    if (!start) {
        throw ObjectNotSetError();
    }
    const std::u16string_view word = frame == Frame::Rows ? u"Rows"sv : u"Range"sv;
    if (frame == Frame::Range) {
        for (const SqlFrameBound* bound : {start.get(), end.get()}) {
            if (bound != nullptr &&
                (bound->GetEdge() == Edge::Preceding || bound->GetEdge() == Edge::Following)) {
                throw InvalidCallError(
                    u"Range takes only UnboundedPreceding, CurrentRow and UnboundedFollowing: SQL "
                    u"Server refuses n PRECEDING and n FOLLOWING with RANGE (use Rows)");
            }
        }
    }
    if (start->GetEdge() == Edge::UnboundedFollowing) {
        throw InvalidCallError(
            Joined({word,
                    u" cannot start at UNBOUNDED FOLLOWING: a window frame starts no later than "
                    u"its partition's last row"}));
    }
    if (!end && start->Position() > 0) {
        throw InvalidCallError(
            Joined({word,
                    u" with one bound ends at the current row: give a start no later than "
                    u"CurrentRow, or both bounds"}));
    }
    if (end && end->GetEdge() == Edge::UnboundedPreceding) {
        throw InvalidCallError(
            Joined({word,
                    u" cannot end at UNBOUNDED PRECEDING: a window frame ends no earlier than its "
                    u"partition's first row"}));
    }
    if (end && end->Position() < start->Position()) {
        throw InvalidCallError(
            Joined({word,
                    u" ends before it starts: SQL Server refuses a window frame whose end comes "
                    u"before its start"}));
    }
    const Text text = end ? Joined({frame == Frame::Rows ? u"ROWS BETWEEN "sv : u"RANGE BETWEEN "sv,
                                    start->Sql(), u" AND "sv, end->Sql()})
                          : Joined({frame == Frame::Rows ? u"ROWS "sv : u"RANGE "sv, start->Sql()});
    return MakeRef<SqlWindow>(partition_, order_, frame, CompactText(text));
}

Ref<SqlField> SqlField::Over(Ref<SqlWindow> window) {
    if (!window) {
        throw ObjectNotSetError();
    }
    if (GetKind() == Kind::WindowFunction) {
        throw InvalidCallError(
            u"Over is already given to this call: a window function takes one "
            u"window");
    }
    if (GetKind() != Kind::Function || Cast<SqlNamedFunction>(*this).QuantifiesQuery() ||
        WindowedFunctionOf(Cast<SqlNamedFunction>(*this).Name().View()) == WindowedFunction::None) {
        throw InvalidCallError(
            u"Over takes a call of an aggregate, ranking or analytic function (SUM, COUNT, "
            u"ROW_NUMBER, RANK, LAG, FIRST_VALUE, ...): SQL Server writes OVER after no other");
    }
    auto& call = Cast<SqlNamedFunction>(*this);
    const std::u16string_view name = call.Name().View();
    const WindowedFunction windowed = WindowedFunctionOf(name);
    const ValueList* arguments = call.Arguments();
    if (Is<Collection>(arguments)) {
        for (const Value& argument : Cast<Collection>(arguments)->Items()) {
            RefuseWindowFunctionsIn(argument, u"the arguments of a window function");
        }
    }
    if (call.Distinct()) {
        throw InvalidCallError(
            u"Over takes no DISTINCT aggregate: SQL Server refuses DISTINCT with OVER");
    }
    if (windowed != WindowedFunction::Aggregate && window->Order().empty()) {
        throw InvalidCallError(Joined({name,
                                       u" needs an ORDER BY in its window: call OrderBy on "
                                       u"the window (SQL Server refuses it without one)"}));
    }
    if (windowed == WindowedFunction::Ranking && window->FrameKind() != SqlWindow::Frame::None) {
        throw InvalidCallError(
            Joined({name, u" takes no window frame: SQL Server refuses Rows or Range with it"}));
    }
    if (window->FrameKind() != SqlWindow::Frame::None && window->Order().empty()) {
        throw InvalidCallError(
            u"A window frame (Rows, Range) needs an ORDER BY in its window: call OrderBy on the "
            u"window (SQL Server refuses ROWS or RANGE without one)");
    }
    return MakeRef<SqlWindowFunction>(Ref<SqlNamedFunction>(&call), std::move(window));
}

}  // namespace kestrel
