#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "kestrel/entry/SqlStatement.h"
#include "kestrel/model/Object.h"
#include "kestrel/model/SqlCase.h"
#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/SqlFrameBound.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/model/SqlWindow.h"
#include "kestrel/model/TextIn.h"
#include "kestrel/model/Value.h"
#include "kestrel/model/ValueArray.h"

namespace kestrel {

class SqlInsert;
class SqlUpdate;
class SqlDelete;
class SqlMerge;

// The entry operations a client reaches as the global SQL.
class SQLStatic final : public Object {
  public:
    // Whether `object` is one, by its kind.
    static bool classof(const Object& object) noexcept {
        return object.GetKind() == Kind::SqlStatic;
    }
    SQLStatic() noexcept : Object(Kind::SqlStatic) {}

    // A new table with that name and no alias; every call makes a new one.
    Ref<SqlRelation> Table(std::u16string_view name);
    // The same with a character array, a literal most often (see TextIn).
    template <std::size_t N>
    Ref<SqlRelation> Table(const char16_t (&name)[N]) {
        return Table(TextIn(name));
    }
    // Exactly what the element's ToSql gives.
    Text Stringify(Ref<SqlElement> element);
    // A function call: Arguments is a Collection (kept, not copied), an array of Variant (copied)
    // or one single argument.
    Ref<SqlField> Func(std::u16string_view name, const Value& arguments, bool distinct = false);
    // The concatenation of the arguments, each converted to nvarchar(max).
    Ref<SqlField> Concat(const Value& arguments, bool distinct = false);

    // The query vocabulary. «EXISTS (query)»: a query is used as it is, any other relation as
    // «SELECT * FROM relation». A missing relation raises ObjectNotSetError.
    Ref<SqlCondition> Exists(Ref<SqlRelation> relation);
    // «NOT (condition)». A missing condition raises ObjectNotSetError.
    Ref<SqlCondition> Not(Ref<SqlCondition> condition);

    // The element's statement with its values apart: ToSql's text with a placeholder for each
    // value, and the values in that order. A style other than those named raises
    // InvalidCallError; the text is held to the same limit as ToSql's.
    Ref<SqlStatement> Compile(Ref<SqlElement> element,
                              Placeholders style = Placeholders::Positional);
    // A text value written as a Unicode literal, N'...', usable wherever a value goes.
    Ref<SqlElement> Unicode(std::u16string_view text);
    // `name` in brackets with each "]" doubled: one name, whatever it holds. More than 128
    // characters raise InvalidCallError.
    Text QuoteName(std::u16string_view name);

    // Queries and words as values (defined in SQLStaticQueryValues.cpp). «*», only as the one
    // argument of a function call: Func(u"COUNT", Star()) writes «COUNT(*)».
    Ref<SqlElement> Star();
    // A date part (day, month, yy, ...), only as an argument of a function call: written as
    // given, never a parameter. A text that is none of SQL Server's date parts raises
    // InvalidCallError.
    Ref<SqlElement> DatePart(std::u16string_view name);
    // A query of one select item as a value: «(SELECT ...)». Another relation, a query of more or
    // fewer items, or with ORDER BY but no TOP or Offset raises InvalidCallError; a missing one
    // ObjectNotSetError.
    Ref<SqlField> Subquery(Ref<SqlRelation> query);
    // A SELECT without FROM: «SELECT item, ...»; the items as Select takes them (at least one,
    // and not «*»).
    Ref<SqlRelation> Select(ValueArray items);
    // The caller's SQL text with each marker «?» standing for one of `values` (an array of
    // Variant, one value, or Empty for none): a value written as its literal (a parameter when
    // compiled), an element in place; «??» is a question mark.
    Ref<SqlField> Raw(std::u16string_view text, const Value& values = Value());
    // The expressions (defined in SQLStaticExpressions.cpp). A searched CASE, its branches added
    // by When(condition, result); a simple CASE over `input` (a value or expression), its branches
    // When(value, result).
    Ref<SqlCase> Case();
    Ref<SqlCase> Case(Value input);
    // «CAST(expression AS type)», `type` as T-SQL writes a system data type ("decimal(10, 2)"),
    // checked against its grammar.
    Ref<SqlField> Cast(Value expression, std::u16string_view type);
    // «CONVERT(type, expression[, style])»: `style` a whole number among the styles SQL Server
    // documents, written as a number; Empty (or an omitted argument) for none.
    Ref<SqlField> Convert(std::u16string_view type, Value expression, const Value& style = {});
    // The writes (kestrel/statements/, defined in SQLStaticWrites.cpp). Each takes one of the
    // library's tables, with As for an alias; anything else raises InvalidCallError, a missing
    // one ObjectNotSetError.
    Ref<SqlInsert> InsertInto(Ref<SqlRelation> table);
    Ref<SqlUpdate> Update(Ref<SqlRelation> table);
    Ref<SqlDelete> DeleteFrom(Ref<SqlRelation> table);
    // «MERGE table WITH (HOLDLOCK) ...»: an upsert, and more.
    Ref<SqlMerge> Merge(Ref<SqlRelation> table);
    // «INSERTED.column», «DELETED.column», «$action»: the items of a write's Output.
    Ref<SqlElement> Inserted(std::u16string_view column);
    Ref<SqlElement> Deleted(std::u16string_view column);
    Ref<SqlElement> MergeAction();
    // The insert's Values rows as inserts of at most `rows` rows each (Empty: as many as one
    // request carries, at most 1,000), in order, each with the insert's columns and Output.
    std::vector<Ref<SqlInsert>> Batches(Ref<SqlInsert> insert, const Value& rows = Value());
    // The analytic vocabulary (SQLStaticAnalytics.cpp). An empty window, for Over: «OVER ()».
    Ref<SqlWindow> Window();
    // The ends of a window frame. Preceding and Following take a whole number of rows from 0 to
    // 2,147,483,647, written as a number (never a parameter: T-SQL takes only a literal there).
    Ref<SqlFrameBound> UnboundedPreceding();
    Ref<SqlFrameBound> CurrentRow();
    Ref<SqlFrameBound> UnboundedFollowing();
    Ref<SqlFrameBound> Preceding(const Value& rows);
    Ref<SqlFrameBound> Following(const Value& rows);
    // A common table expression: `definition` a query, set operation or table of the library
    // («WITH name AS (query) ...»), or an array of column names, defined later by Define
    // («WITH name (columns) AS (...)», recursive when the definition refers to it). A statement
    // that uses it, however deep, writes its definition in the one WITH clause at its top.
    Ref<SqlRelation> With(std::u16string_view name, const Value& definition);
};

}  // namespace kestrel
