#pragma once

#include <memory>

#include "kestrel/expressions/ComparableField.h"
#include "kestrel/model/PartRelease.h"
#include "kestrel/model/ValueList.h"

namespace kestrel {

// A function call, NAME(arguments), or in operator form the arguments joined by the name:
// (a+b). It is a field in every respect.
class SqlNamedFunction final : public ComparableField {
  public:
    SqlNamedFunction(Text name, std::shared_ptr<ValueList> arguments, Text alias, bool distinct,
                     bool isOperator);

    Text TypeName() const override { return u"SqlNamedFunction"; }
    void WriteSql(SqlWriter& writer) override;

    std::shared_ptr<SqlField> As(Text alias) override;

    void DetachParts(ObjectParts& parts) override { parts.Add(std::move(arguments_)); }

  private:
    Text name_;
    // Shared with the client when the client passed its own collection: later additions show.
    std::shared_ptr<ValueList> arguments_;
    Text alias_;
    bool distinct_;
    bool isOperator_;
};

}  // namespace kestrel
