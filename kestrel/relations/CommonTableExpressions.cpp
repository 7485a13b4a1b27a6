#include "kestrel/relations/CommonTableExpressions.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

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
#include "kestrel/expressions/SqlSubquery.h"
#include "kestrel/expressions/SqlWindowFunction.h"
#include "kestrel/model/Cast.h"
#include "kestrel/model/Collection.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/relations/QueryRules.h"
#include "kestrel/relations/SqlJoin.h"
#include "kestrel/relations/SqlQueryImpl.h"
#include "kestrel/relations/SqlRelationBase.h"
#include "kestrel/relations/SqlTable.h"
#include "kestrel/relations/SqlUnion.h"
#include "kestrel/render/WithClause.h"
#include "kestrel/util/Names.h"

namespace kestrel {

using namespace std::string_view_literals;

namespace {

void AddValue(std::vector<const Object*>& parts, const Value& value) {
    if (const Object* object = value.ObjectPointer()) {
        parts.push_back(object);
    }
}

void AddList(std::vector<const Object*>& parts, const ValueList* list) {
    if (Is<Collection>(list)) {
        for (const Value& item : Cast<Collection>(list)->Items()) {
            AddValue(parts, item);
        }
    }
}

// The parts of `node` in the order its text writes them (a field's relation is read for its
// qualifier, not written, and a client's element writes its own text: neither is a part here).
void PartsOf(const Object& node, std::vector<const Object*>& parts) {
    switch (node.GetKind()) {
        case Kind::Query: {
            const auto& query = Cast<SqlQueryImpl>(node);
            for (const Value& field : query.Fields()) {
                AddValue(parts, field);
            }
            parts.push_back(query.Source().get());
            for (const Value& condition : query.Conditions()) {
                AddValue(parts, condition);
            }
            ValueVector clauses;
            query.ClauseParts(clauses);
            for (const Value& part : clauses) {
                AddValue(parts, part);
            }
            break;
        }
        case Kind::Join: {
            const auto& join = Cast<SqlJoin>(node);
            parts.push_back(join.Left().get());
            parts.push_back(join.Right().get());
            parts.push_back(join.Condition());
            break;
        }
        case Kind::Union: {
            const auto& union_ = Cast<SqlUnion>(node);
            parts.push_back(union_.Left().get());
            parts.push_back(union_.Right().get());
            break;
        }
        case Kind::RelationBase:
            parts.push_back(Cast<SqlRelationBase>(node).Served().get());
            break;
        case Kind::Function:
            AddList(parts, Cast<SqlNamedFunction>(node).Arguments());
            break;
        case Kind::WindowFunction: {
            const auto& windowed = Cast<SqlWindowFunction>(node);
            parts.push_back(&windowed.Function());
            for (const Value& item : windowed.Window().Partition()) {
                AddValue(parts, item);
            }
            for (const Value& item : windowed.Window().Order()) {
                AddValue(parts, item);
            }
            break;
        }
        case Kind::Condition:
        case Kind::OwnOperatorCondition: {
            const auto& condition = Cast<SqlBinaryCondition>(node);
            parts.push_back(condition.Left().get());
            AddValue(parts, condition.Right());
            break;
        }
        case Kind::ColumnComparison:
            AddValue(parts, Cast<SqlColumnComparison>(node).Right());
            break;
        case Kind::Range: {
            const auto& range = Cast<SqlRange>(node);
            parts.push_back(range.Left().get());
            AddValue(parts, range.Low());
            AddValue(parts, range.High());
            break;
        }
        case Kind::Membership: {
            const auto& membership = Cast<SqlMembership>(node);
            parts.push_back(membership.Left().get());
            for (const Value& item : membership.Items()) {
                AddValue(parts, item);
            }
            break;
        }
        case Kind::Grouping:
            parts.push_back(Cast<Grouping>(node).Element().get());
            break;
        case Kind::Prefixed:
            parts.push_back(Cast<SqlPrefixed>(node).Element().get());
            break;
        case Kind::Ordering:
            parts.push_back(Cast<SqlOrdering>(node).Element().get());
            break;
        case Kind::ElementList:
            AddList(parts, Cast<SqlElementList>(node).Elements());
            break;
        case Kind::Collection:
            AddList(parts, &Cast<Collection>(node));
            break;
        case Kind::Subquery:
            parts.push_back(Cast<SqlSubquery>(node).Query().get());
            break;
        case Kind::Raw:
            for (const Value& value : Cast<SqlRaw>(node).Values()) {
                AddValue(parts, value);
            }
            break;
        default:
            // The expressions (arithmetic, CASE, CAST, COLLATE) hold their parts as a condition
            // does; anything else is a table, field, literal or keyword, or a client's element.
            VisitExpressionParts(node, [&parts](const Object* part) {
                parts.push_back(part);
                return true;
            });
            break;
    }
}

// A definition without a column list names its columns by its query's select list: SQL Server
// wants each named, once, as a derived table's (Msgs 8155, 8156).
void CheckNamedColumns(const SqlCte& cte) {
    try {
        if (Is<SqlQueryImpl>(cte.Body())) {
            QueryRules::CheckDerivedColumns(Cast<SqlQueryImpl>(cte.Body())->Fields());
        } else if (Is<SqlUnion>(cte.Body())) {
            QueryRules::CheckDerivedColumns(*cte.Body());
        }
    } catch (const InvalidCallError&) {
        throw InvalidCallError(Joined(
            {u"The common table expression "sv, cte.CteName().View(),
             u" names every column once: give each function call in its query an alias (As), "
             u"and one of two columns of one name another, or make it with its columns"sv}));
    }
}

[[noreturn]] void RefuseTwoOfOneName(const SqlCte& cte) {
    throw InvalidCallError(
        Joined({u"Two common table expressions of one statement are named "sv, cte.CteName().View(),
                u": SQL Server takes each name once in a WITH clause"sv}));
}

// The walk: depth first, in text order, with an explicit stack. A common table expression is
// placed once its definition's own have been: it waits on the stack, marked, while they are
// walked.
class Collector {
  public:
    std::vector<const SqlCte*> Collect(const Object& root) {
        Push(&root, nullptr);
        while (!pending_.empty()) {
            const Step step = pending_.back();
            pending_.pop_back();
            if (step.finishing != nullptr) {
                Finish(*step.finishing);
                continue;
            }
            Visit(*step.node, step.within);
        }
        return std::move(ordered_);
    }

  private:
    struct Step {
        const Object* node;
        const SqlCte* within;     // the definition being walked, if any
        const SqlCte* finishing;  // a definition walked: its expression takes its place
    };

    void Push(const Object* node, const SqlCte* within) {
        if (node != nullptr && seen_.insert({node, within}).second) {
            pending_.push_back({node, within, nullptr});
        }
    }

    void Visit(const Object& node, const SqlCte* within) {
        if (Is<SqlCte>(node)) {
            Meet(Cast<SqlCte>(node), within);
            return;
        }
        if (within != nullptr && Is<SqlTable>(node) &&
            SameNameCaseAside(Cast<SqlTable>(node).TableName().View(), within->CteName().View())) {
            throw InvalidCallError(Joined(
                {u"The common table expression "sv, within->CteName().View(),
                 u" is defined over a table of its own name: SQL Server reads that name as the "
                 u"expression itself (give it another name)"sv}));
        }
        parts_.clear();
        PartsOf(node, parts_);
        // Pushed last first, so that the first part is walked first.
        for (auto part = parts_.rbegin(); part != parts_.rend(); ++part) {
            Push(*part, within);
        }
    }

    void Meet(const SqlCte& cte, const SqlCte* within) {
        if (within != nullptr && within->Declared() == &cte) {
            return;  // a recursive definition's reference to its expression
        }
        if (cte.StandsForRecursive()) {
            throw InvalidCallError(
                Joined({u"The common table expression "sv, cte.CteName().View(),
                        u" stands for its recursive expression only within its definition: use the "
                        u"relation Define returned"sv}));
        }
        const auto [named, fresh] = names_.try_emplace(cte.CteName().View(), &cte);
        if (!fresh && named->second != &cte) {
            RefuseTwoOfOneName(cte);
        }
        if (&cte == within && !cte.Recursive()) {
            throw InvalidCallError(Joined(
                {u"The common table expression "sv, cte.CteName().View(),
                 u" refers to itself but was not defined as recursive: make it with its columns, "
                 u"SQL.With(name, Array(columns)), and Define it by anchor.UnionAll(member)"sv}));
        }
        if (&cte == within || placed_.contains(&cte)) {
            return;  // a recursive reference, or one already defined
        }
        if (open_.contains(&cte)) {
            throw InvalidCallError(Joined(
                {u"The common table expression "sv, cte.CteName().View(),
                 u" and another refer to each other: SQL Server takes a definition that refers "
                 u"only to those before it and to itself"sv}));
        }
        if (cte.Body() == nullptr) {
            throw InvalidCallError(Joined({u"The common table expression "sv, cte.CteName().View(),
                                           u" has no definition: call Define"sv}));
        }
        open_.insert(&cte);
        pending_.push_back({nullptr, nullptr, &cte});
        Push(cte.Body(), &cte);
    }

    void Finish(const SqlCte& cte) {
        open_.erase(&cte);
        placed_.insert(&cte);
        ordered_.push_back(&cte);
    }

    struct SeenHash {
        std::size_t operator()(const std::pair<const Object*, const SqlCte*>& key) const noexcept {
            return std::hash<const void*>()(key.first) ^
                   (std::hash<const void*>()(key.second) << 1);
        }
    };
    std::vector<Step> pending_;
    std::vector<const Object*> parts_;
    std::unordered_set<std::pair<const Object*, const SqlCte*>, SeenHash> seen_;
    std::unordered_map<std::u16string_view, const SqlCte*> names_;
    std::unordered_set<const SqlCte*> open_;
    std::unordered_set<const SqlCte*> placed_;
    std::vector<const SqlCte*> ordered_;
};

// Marks each expression as defined by `statement` while it is written, and puts back what it
// was (a rendering may nest in another).
class DefinedWhileWritten {
  public:
    DefinedWhileWritten(const std::vector<const SqlCte*>& expressions, const Object& statement)
        : expressions_(expressions) {
        before_.reserve(expressions.size());
        for (const SqlCte* cte : expressions_) {
            // A recursive one with the one its definition refers to it by.
            for (const SqlCte* marked : {cte, cte->Declared()}) {
                if (marked != nullptr) {
                    before_.push_back(marked->DefinedBy());
                    marked->SetDefinedBy(&statement);
                }
            }
        }
    }
    ~DefinedWhileWritten() {
        std::size_t next = 0;
        for (const SqlCte* cte : expressions_) {
            for (const SqlCte* marked : {cte, cte->Declared()}) {
                if (marked != nullptr) {
                    marked->SetDefinedBy(before_[next++]);
                }
            }
        }
    }
    DefinedWhileWritten(const DefinedWhileWritten&) = delete;
    DefinedWhileWritten& operator=(const DefinedWhileWritten&) = delete;

  private:
    const std::vector<const SqlCte*>& expressions_;
    std::vector<const Object*> before_;
};

}  // namespace

std::vector<const SqlCte*> CommonTableExpressionsOf(const Object& root) {
    return Collector().Collect(root);
}

std::vector<const SqlCte*> CommonTableExpressionsWithin(const Object& root) {
    std::vector<const SqlCte*> found;
    std::unordered_set<const Object*> seen{&root};
    std::vector<const Object*> pending{&root};
    std::vector<const Object*> parts;
    while (!pending.empty()) {
        const Object* node = pending.back();
        pending.pop_back();
        if (Is<SqlCte>(node)) {
            found.push_back(Cast<SqlCte>(node));
            continue;  // its definition is its own
        }
        parts.clear();
        PartsOf(*node, parts);
        for (const Object* part : parts) {
            if (part != nullptr && seen.insert(part).second) {
                pending.push_back(part);
            }
        }
    }
    return found;
}

void SqlWithStatement::Describe(SqlWriter& out) const {
    if (withClause_) {
        out.Fixed(u"WITH "sv);
        for (std::size_t i = 0; i < expressions_.size(); ++i) {
            const SqlCte& cte = *expressions_[i];
            if (i != 0) {
                out.Fixed(u", "sv);
            }
            out.Name(cte.CteName());
            if (!cte.Columns().empty()) {
                out.Fixed(u" ("sv);
                out.Name(cte.Columns());
                out.Fixed(u")"sv);
            }
            out.Fixed(u" AS ("sv);
            if (cte.Recursive()) {
                // SQL Server finds a recursive definition's members by the UNION ALL at its top
                // level: neither member stands in parentheses of its own.
                const auto& members = Cast<SqlUnion>(*cte.Body());
                out.Part(members.Left().get(), Place::Subquery);
                out.Fixed(u" UNION ALL "sv);
                out.Part(members.Right().get(), Place::Subquery);
            } else {
                if (cte.Columns().empty()) {
                    CheckNamedColumns(cte);
                }
                out.Part(cte.Body(), Place::Subquery);
            }
            out.Fixed(u")"sv);
        }
        out.Fixed(u" "sv);
    }
    out.Part(statement_, place_);
}

Text WriteWithClause(const SqlElement& root, Place place, const Placeholders* style,
                     std::vector<Value>* values, std::size_t longest,
                     std::size_t repeatedBeforeMeasuring) {
    if (Is<SqlWithStatement>(root)) {
        // An expression reached that the walk did not find: through a client's element.
        throw InvalidCallError(
            u"A common table expression is used inside a client's element: its WITH clause "
            u"cannot be written (use it among the library's elements)");
    }
    // The writes stand above this layer: told by their kinds.
    const Kind kind = root.GetKind();
    if (kind == Kind::Insert || kind == Kind::Update || kind == Kind::Delete ||
        kind == Kind::Merge) {
        throw InvalidCallError(
            u"A common table expression cannot stand in an INSERT, UPDATE, DELETE or MERGE: "
            u"select its rows into a query of their own, or write the query in its place");
    }
    std::vector<const SqlCte*> expressions = CommonTableExpressionsOf(root);
    // A relation at the top is a statement, written as one whatever else it is asked for; any
    // other element is a part of one, whose WITH clause is not its to write.
    const bool statement = (place == Place::AsWritten || place == Place::Statement) &&
                           Answers(const_cast<SqlElement*>(&root), Interface::Relation) &&
                           !root.IsForeign();
    const auto written = MakeRef<SqlWithStatement>(root, statement ? Place::Statement : place,
                                                   expressions, statement);
    const DefinedWhileWritten defined(expressions, *written);
    if (style != nullptr) {
        return SqlWriter::Compile(*written, *style, *values, longest, repeatedBeforeMeasuring);
    }
    return place == Place::AsWritten ? SqlWriter::Render(*written, longest, repeatedBeforeMeasuring)
                                     : SqlWriter::RenderAt(*written, place);
}

}  // namespace kestrel
