#include "kestrel/entry/SQLStatic.h"

#include "kestrel/entry/SqlUtils.h"
#include "kestrel/expressions/ArgumentWords.h"
#include "kestrel/expressions/SqlKeyword.h"
#include "kestrel/expressions/SqlLiteral.h"
#include "kestrel/expressions/SqlNamedFunction.h"
#include "kestrel/expressions/SqlPrefixed.h"
#include "kestrel/expressions/WindowRules.h"
#include "kestrel/model/Collection.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/Joined.h"
#include "kestrel/model/NumberText.h"
#include "kestrel/relations/RelationOperations.h"
#include "kestrel/render/QuotedName.h"
#include "kestrel/render/SqlWriter.h"
#include "kestrel/util/Utils.h"

namespace kestrel {

namespace {

// A client's own collection is kept as it is; an array of Variant is copied; any other array is
// refused; anything else is the one argument.
Ref<ValueList> NormaliseArguments(const Value& arguments) {
    if (Ref<ValueList> list = As<ValueList>(arguments.ObjectPointer())) {
        return list;
    }
    if (arguments.IsArray() && arguments.ArrayValue().IsVariantArray()) {
        return Utils::ArrayToList(arguments.ArrayValue());
    }
    if (arguments.IsArray()) {
        throw InvalidCallError(u"Arguments must be a Collection or an array of Variant");
    }
    return MakeRef<Collection>(ValueVector{arguments});
}

Quantifier QuantifierOf(bool distinct) {
    return distinct ? Quantifier::Distinct : Quantifier::All;
}

}  // namespace

Ref<SqlRelation> SQLStatic::Table(std::u16string_view name) {
    return SqlUtils::NewTable(name);
}

Text SQLStatic::Stringify(Ref<SqlElement> element) {
    return SqlUtils::ElementSql(element);
}

Ref<SqlField> SQLStatic::Func(std::u16string_view name, const Value& arguments, bool distinct) {
    Ref<ValueList> list = NormaliseArguments(arguments);
    if (Is<Collection>(list.get())) {
        // kestrel::Cast: SQL.Cast, a member, hides the checked cast here.
        ArgumentWords::CheckArguments(kestrel::Cast<Collection>(list.get())->Items(), distinct);
    }
    // SQL Server refuses a window function within an aggregate (Msg 4109).
    if (WindowedFunctionOf(name) == WindowedFunction::Aggregate) {
        RefuseWindowFunctionsIn(Value(list), u"the arguments of an aggregate");
    }
    return MakeRef<SqlNamedFunction>(CompactText(name), std::move(list), FunctionForm::Call,
                                     QuantifierOf(distinct));
}

Ref<SqlField> SQLStatic::Concat(const Value& arguments, bool distinct) {
    const Ref<ValueList> items = NormaliseArguments(arguments);
    const Value nvarcharMax(SqlUtils::NewKeyword(u"nvarchar(max)"));
    auto operands = MakeRef<Collection>();
    const std::int32_t count = items->Count();
    for (std::int32_t i = 1; i <= count; ++i) {
        ArgumentWords::RefuseIfWord(items->Item(i));
        operands->Add(Value(MakeRef<SqlNamedFunction>(
            CompactText(u"CONVERT"), MakeRef<Collection>(ValueVector{nvarcharMax, items->Item(i)}),
            FunctionForm::Call, Quantifier::All)));
    }
    return MakeRef<SqlNamedFunction>(CompactText(u"+"), std::move(operands), FunctionForm::Operator,
                                     QuantifierOf(distinct));
}

Ref<SqlCondition> SQLStatic::Exists(Ref<SqlRelation> relation) {
    if (!relation) {
        throw ObjectNotSetError();
    }
    // A query or set operation is a subquery as it is; any other relation is the query of its
    // rows (a set operation as a source would need an alias).
    const Kind kind = relation->GetKind();
    Ref<SqlElement> subquery = kind == Kind::Query || kind == Kind::Union
                                   ? Ref<SqlElement>(std::move(relation))
                                   : Ref<SqlElement>(RelationOperations::Where(relation, nullptr));
    return MakeRef<SqlPrefixed>(u"EXISTS ", std::move(subquery), SqlPrefixed::Operand::Subquery);
}

Ref<SqlCondition> SQLStatic::Not(Ref<SqlCondition> condition) {
    if (!condition) {
        throw ObjectNotSetError();
    }
    return MakeRef<SqlPrefixed>(u"NOT ", std::move(condition), SqlPrefixed::Operand::Condition);
}

Ref<SqlStatement> SQLStatic::Compile(Ref<SqlElement> element, Placeholders style) {
    if (style != Placeholders::Positional && style != Placeholders::Numbered &&
        style != Placeholders::Inline) {
        throw InvalidCallError(
            Joined({u"Compile: the style is 0 for ?, 1 for @p1, @p2, ... or 2 for the values "
                    u"written inline (got ",
                    WholeNumberText(static_cast<std::int32_t>(style)), u")"}));
    }
    if (!element) {
        throw ObjectNotSetError();
    }
    std::vector<Value> values;
    Text text = SqlWriter::Compile(*element, style, values);
    return MakeRef<SqlStatement>(std::move(text), std::move(values));
}

Ref<SqlElement> SQLStatic::Unicode(std::u16string_view text) {
    return SqlLiteral::Unicode(text);
}

Text SQLStatic::QuoteName(std::u16string_view name) {
    return QuotedName(name);
}

}  // namespace kestrel
