#include "kestrel/entry/SQLStatic.h"

#include "kestrel/entry/SingletonsMod.h"
#include "kestrel/entry/SqlUtils.h"
#include "kestrel/expressions/SqlKeyword.h"
#include "kestrel/expressions/SqlNamedFunction.h"
#include "kestrel/model/Collection.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/PartRelease.h"
#include "kestrel/util/Utils.h"

namespace kestrel {

namespace {

// A client's own collection is kept as it is; an array of Variant is copied; any other array is
// refused; anything else is the one argument.
std::shared_ptr<ValueList> NormaliseArguments(const Value& arguments) {
    if (Object* object = arguments.ObjectPointer()) {
        if (std::shared_ptr<ValueList> list = object->AsValueList()) {
            return list;
        }
    }
    if (arguments.IsArray() && arguments.ArrayValue().IsVariantArray()) {
        return Utils::ArrayToList(arguments.ArrayValue());
    }
    if (arguments.IsArray()) {
        throw InvalidCallError(u"Arguments must be a Collection or an array of Variant");
    }
    auto single = MakeObject<Collection>();
    single->Add(arguments);
    return single;
}

}  // namespace

std::shared_ptr<SqlRelation> SQLStatic::Table(Text name) {
    return SqlUtils::NewTable(std::move(name));
}

Text SQLStatic::Stringify(std::shared_ptr<SqlElement> element) {
    return SqlUtils::ElementSql(element);
}

std::shared_ptr<SqlField> SQLStatic::Func(Text name, const Value& arguments, bool distinct) {
    return MakeObject<SqlNamedFunction>(std::move(name), NormaliseArguments(arguments), Text(),
                                        distinct, false);
}

std::shared_ptr<SqlField> SQLStatic::Concat(const Value& arguments, bool distinct) {
    const std::shared_ptr<ValueList> items = NormaliseArguments(arguments);
    auto operands = MakeObject<Collection>();
    const std::int32_t count = items->Count();
    for (std::int32_t i = 1; i <= count; ++i) {
        ValueArray convertArguments{SqlUtils::NewKeyword(u"nvarchar(max)"), items->Item(i)};
        operands->Add(SqlStaticInstance()->Func(u"CONVERT", Value(std::move(convertArguments))));
    }
    return MakeObject<SqlNamedFunction>(u"+", std::move(operands), Text(), distinct, true);
}

}  // namespace kestrel
