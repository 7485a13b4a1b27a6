#include "kestrel/relations/SqlCte.h"

#include <unordered_set>

#include "kestrel/model/Cast.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/relations/CommonTableExpressions.h"
#include "kestrel/relations/RelationPlace.h"
#include "kestrel/relations/SqlJoin.h"
#include "kestrel/relations/SqlQueryImpl.h"
#include "kestrel/relations/SqlUnion.h"
#include "kestrel/render/WithClause.h"
#include "kestrel/util/Names.h"

namespace kestrel {

using namespace std::string_view_literals;

namespace {

// A name SQL Server reads as one without brackets (a letter or _, then letters, digits, _, @,
// # and $), or one in brackets as QuoteName writes it.
bool OneName(std::u16string_view name) {
    if (name.size() >= 2 && name.front() == u'[' && name.back() == u']') {
        // Within the brackets a "]" stands doubled, as QuoteName writes it.
        const std::u16string_view inside = name.substr(1, name.size() - 2);
        for (std::size_t i = 0; i < inside.size(); ++i) {
            if (inside[i] == u']' && (i + 1 == inside.size() || inside[++i] != u']')) {
                return false;
            }
        }
        return !inside.empty() && name.size() <= 258;
    }
    if (name.empty() || name.size() > 128) {
        return false;
    }
    const auto letter = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    };
    if (!letter(name.front())) {
        return false;
    }
    for (const char16_t c : name) {
        if (!letter(c) && !(c >= u'0' && c <= u'9') && c != u'@' && c != u'#' && c != u'$') {
            return false;
        }
    }
    return true;
}

std::u16string_view CheckedName(std::u16string_view name) {
    if (!OneName(name)) {
        throw InvalidCallError(
            u"With takes a name of letters, digits and _ (or one in brackets, from "
            u"SQL.QuoteName)");
    }
    return name;
}

// Whether `cte` stands within `relation`, however deep.
bool RefersTo(const SqlRelation& relation, const SqlCte& cte) {
    for (const SqlCte* used : CommonTableExpressionsWithin(relation)) {
        if (used == &cte) {
            return true;
        }
    }
    return false;
}

// What SQL Server refuses of a recursive member (the one that refers to its expression): TOP,
// DISTINCT, GROUP BY, HAVING (OFFSET alike), and an outer join on its way to the reference.
void CheckRecursiveMember(const SqlRelation& member, const SqlCte& cte) {
    if (!Is<SqlQueryImpl>(member)) {
        throw InvalidCallError(
            u"Define takes anchor.UnionAll(member) with each member a query: SQL Server reads a "
            u"recursive definition only so");
    }
    const auto& query = Cast<SqlQueryImpl>(member);
    if (query.ShapesItsRows()) {
        throw InvalidCallError(
            u"A recursive member takes no Top, Distinct, GroupBy, Having or Offset: SQL Server "
            u"refuses them in the part of a recursive common table expression that refers to "
            u"it");
    }
    // The sources down to the reference: SQL Server refuses an outer join there.
    std::vector<const SqlRelation*> sources{query.Source().get()};
    while (!sources.empty()) {
        const SqlRelation* source = sources.back();
        sources.pop_back();
        if (!Is<SqlJoin>(source)) {
            continue;
        }
        const auto& join = Cast<SqlJoin>(*source);
        if (join.Outer() && RefersTo(*source, cte)) {
            throw InvalidCallError(
                u"A recursive member joins its common table expression by an inner join only: "
                u"SQL Server refuses an outer join (Join type 1, RightJoin, FullJoin, "
                u"OuterApply) in the part that refers to it");
        }
        sources.push_back(join.Left().get());
        sources.push_back(join.Right().get());
    }
}

// The number of columns a definition's first query gives, or 0 when it cannot be told (a text
// with a wildcard, a client's relation, a table).
std::size_t ColumnsOf(const SqlRelation& definition) {
    const SqlRelation* first = &definition;
    while (Is<SqlUnion>(first)) {
        first = Cast<SqlUnion>(first)->Left().get();
    }
    if (!Is<SqlQueryImpl>(first)) {
        return 0;
    }
    std::size_t count = 0;
    for (const Value& field : Cast<SqlQueryImpl>(first)->Fields()) {
        if (field.Kind() == ValueKind::String) {
            if (field.StringValue().find(u'*') != std::u16string_view::npos) {
                return 0;
            }
            count += field.StringValue().empty() ? 0 : 1;
        } else if (field.IsObject()) {
            ++count;
        }
    }
    return count;
}

}  // namespace

SqlCte::SqlCte(std::u16string_view name, Ref<SqlRelation> body)
    : RelationNode(Kind::Cte, CheckedName(name)), body_(std::move(body)) {
    if (!body_) {
        throw ObjectNotSetError();
    }
    if (body_->IsForeign() || Is<SqlCte>(*body_)) {
        throw InvalidCallError(
            u"With takes a query, a set operation or a table of the library as its definition");
    }
}

SqlCte::SqlCte(std::u16string_view name, const ValueArray& columns)
    : RelationNode(Kind::Cte, CheckedName(name)) {
    Text list;
    std::vector<std::u16string_view> seen;
    for (const Value& column : columns.Elements()) {
        if (column.Kind() != ValueKind::String || !OneName(column.StringValue())) {
            throw InvalidCallError(
                u"With takes its columns as names of letters, digits and _ (or names in brackets, "
                u"from SQL.QuoteName)");
        }
        for (const std::u16string_view before : seen) {
            if (SameNameCaseAside(before, column.StringValue())) {
                throw InvalidCallError(
                    u"With takes each column name once: SQL Server refuses a name twice in a "
                    u"common table expression's column list");
            }
        }
        seen.push_back(column.StringValue());
        if (!list.empty()) {
            list += u", ";
        }
        list += column.StringValue();
    }
    if (seen.empty()) {
        throw InvalidCallError(u"With needs at least one column name");
    }
    columns_ = CompactText(list);
    columnCount_ = seen.size();
}

SqlCte::SqlCte(Ref<SqlCte> declared, Ref<SqlRelation> body)
    : RelationNode(Kind::Cte, declared->CteName().View()),
      columns_(declared->columns_),
      columnCount_(declared->columnCount_),
      body_(std::move(body)),
      declared_(std::move(declared)),
      recursive_(true) {}

Ref<SqlRelation> SqlCte::Define(Ref<SqlRelation> body) {
    if (!body) {
        throw ObjectNotSetError();
    }
    if (columns_.empty()) {
        throw InvalidCallError(
            u"Define is for a common table expression made with its columns, SQL.With(name, "
            u"Array(columns)): this one was defined by With");
    }
    if (body_ || standsForRecursive_ || declared_) {
        throw InvalidCallError(u"Define is already given to this common table expression");
    }
    if (body->IsForeign() || Is<SqlCte>(*body)) {
        throw InvalidCallError(
            u"Define takes a query, a set operation or a table of the library as its definition");
    }
    if (const std::size_t count = ColumnsOf(*body); count != 0 && count != columnCount_) {
        throw InvalidCallError(
            u"Define takes a query of as many columns as the common table expression names: SQL "
            u"Server refuses a column list of another number (Msg 8158)");
    }
    if (RefersTo(*body, *this)) {
        const bool members = Is<SqlUnion>(*body) &&
                             Cast<SqlUnion>(*body).Operation() == UnionKind::All &&
                             Is<SqlQueryImpl>(*Cast<SqlUnion>(*body).Left());
        if (!members) {
            throw InvalidCallError(
                u"Define takes anchor.UnionAll(member) for a recursive common table expression: "
                u"SQL Server requires a top-level UNION ALL between a query that does not refer "
                u"to it and one that does");
        }
        const auto& union_ = Cast<SqlUnion>(*body);
        if (RefersTo(*union_.Left(), *this)) {
            throw InvalidCallError(
                u"A recursive common table expression's anchor (the first query of UnionAll) "
                u"does not refer to it: SQL Server starts the recursion from rows of its own");
        }
        CheckRecursiveMember(*union_.Right(), *this);
        standsForRecursive_ = true;
        return MakeRef<SqlCte>(Ref<SqlCte>(this), std::move(body));
    }
    body_ = std::move(body);
    return Ref<SqlRelation>(this);
}

void SqlCte::Describe(SqlWriter& out) const {
    // Defined by the WITH clause of the statement being written, or the statement is written
    // again with one.
    if (definedBy_ == nullptr || !out.IsRoot(*definedBy_)) {
        throw WithClauseNeeded{};
    }
    const Place here = out.Here();
    const bool query = QueryGoes(here);
    if (query) {
        OpenQueryOf(out, here);
    }
    out.Name(name_);
    if (!alias_.empty()) {
        out.Fixed(u" "sv);
        out.Alias(alias_);
    }
    if (query) {
        CloseQueryOf(out, here);
    }
}

}  // namespace kestrel
