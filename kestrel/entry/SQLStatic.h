#pragma once

#include <memory>

#include "kestrel/model/Object.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/model/Value.h"

namespace kestrel {

// The entry operations a client reaches as the global SQL.
class SQLStatic final : public virtual Object {
  public:
    Text TypeName() const override { return u"SQLStatic"; }

    // A new table with that name and no alias; every call makes a new one.
    std::shared_ptr<SqlRelation> Table(Text name);
    // Exactly what the element's ToSql gives.
    Text Stringify(std::shared_ptr<SqlElement> element);
    // A function call: Arguments is a Collection (kept, not copied), an array of Variant (copied)
    // or one single argument.
    std::shared_ptr<SqlField> Func(Text name, const Value& arguments, bool distinct = false);
    // The concatenation of the arguments, each converted to nvarchar(max).
    std::shared_ptr<SqlField> Concat(const Value& arguments, bool distinct = false);
};

}  // namespace kestrel
