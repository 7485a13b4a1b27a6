#pragma once

#include <cstddef>
#include <string_view>

#include "kestrel/model/Errors.h"
#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/TextIn.h"
#include "kestrel/model/Value.h"
#include "kestrel/model/ValueArray.h"

namespace kestrel {

class SqlRelation;
class SqlWindow;

// A column or expression that can be compared and aliased.
class SqlField : public SqlElement {
  public:
    virtual Ref<SqlField> As(std::u16string_view alias) = 0;
    // The same with a character array, a literal most often (see TextIn).
    template <std::size_t N>
    Ref<SqlField> As(const char16_t (&alias)[N]) {
        return As(TextIn(alias));
    }
    virtual Ref<SqlCondition> Eq(Value other) = 0;
    virtual Ref<SqlCondition> NotEq(Value other) = 0;
    virtual Ref<SqlCondition> Lt(Value other) = 0;
    virtual Ref<SqlCondition> Gt(Value other) = 0;
    virtual Ref<SqlCondition> Lte(Value other) = 0;
    virtual Ref<SqlCondition> Gte(Value other) = 0;
    virtual Ref<SqlCondition> Like(Value other) = 0;
    virtual Ref<SqlCondition> NotLike(Value other) = 0;
    // The variable argument list arrives as one array, lower bound 0: In({1, 2, 3}).
    virtual Ref<SqlCondition> In(ValueArray list) = 0;
    virtual Ref<SqlCondition> NotIn(ValueArray list) = 0;

    // The query vocabulary (defined in kestrel/vocabulary/, above the nodes it makes): not
    // virtual, so the interface's layout stays as it was and a client's field has them too. Each
    // works on this field as an element. «field ASC», «field DESC»: an item of an ORDER BY.
    Ref<SqlElement> Asc();
    Ref<SqlElement> Desc();
    // «field BETWEEN low AND high», «field NOT BETWEEN low AND high»; a bound is an element or a
    // value written as its literal.
    Ref<SqlCondition> Between(Value low, Value high);
    Ref<SqlCondition> NotBetween(Value low, Value high);
    // «field IN (items)», «field NOT IN (items)» from a pick list built at run time: `values` is a
    // one-dimensional array (any lower bound) of values and elements, each an item of the list; an
    // empty array matches nothing (InArray) or everything (NotInArray). In and NotIn take their
    // items one by one: an array among them is one item, refused when the list renders.
    // At most kMostArrayValues items: SQL Server takes no more parameters in one request, so a
    // longer list could never be compiled, and a longer one is no pick list.
    Ref<SqlCondition> InArray(const Value& values);
    Ref<SqlCondition> NotInArray(const Value& values);
    static constexpr std::size_t kMostArrayValues = 2100;
    // The error InArray or NotInArray (`operation`) raises for a list of more than
    // kMostArrayValues items.
    static InvalidCallError TooManyArrayValues(std::u16string_view operation);

    // Queries as values (defined in kestrel/vocabulary/QueryValues.cpp): «field IN (SELECT ...)»,
    // «field NOT IN (SELECT ...)» over a query of one select item, as SQL.Subquery takes it.
    Ref<SqlCondition> InQuery(Ref<SqlRelation> query);
    Ref<SqlCondition> NotInQuery(Ref<SqlRelation> query);
    // The expressions (defined in kestrel/vocabulary/ExpressionVocabulary.cpp), each a new field.
    // «(field + other)», «(field - other)», «(field * other)», «(field / other)»,
    // «(field % other)»: in parentheses, so precedence follows the calls. `other` is a value
    // (written as its literal, compiled as a parameter) or an expression; Null raises
    // InvalidUseOfNullError, Nothing ObjectNotSetError, a relation or condition InvalidCallError.
    Ref<SqlField> Plus(Value other);
    Ref<SqlField> Minus(Value other);
    Ref<SqlField> Times(Value other);
    Ref<SqlField> DividedBy(Value other);
    Ref<SqlField> Modulo(Value other);
    // «field COLLATE name»: `name` a letter, then letters, digits and "_", else InvalidCallError.
    Ref<SqlField> Collate(std::u16string_view name);
    // The analytic vocabulary (kestrel/vocabulary/WindowVocabulary.cpp): «f OVER (window)» of an
    // aggregate, ranking or analytic function call; anything else, and what SQL Server refuses
    // of the call with that window, raises InvalidCallError. A missing window raises
    // ObjectNotSetError.
    Ref<SqlField> Over(Ref<SqlWindow> window);

  protected:
    SqlField() noexcept = default;
    explicit SqlField(Kind kind) noexcept : SqlElement(kind) {}
};

template <>
struct InterfaceOf<SqlField> {
    static constexpr Interface value = Interface::Field;
};

}  // namespace kestrel
